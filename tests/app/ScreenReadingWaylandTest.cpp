#include "AppFixture.h"

#include "AppTexts.h"
#include "EventWait.h"
#include "LoopService.h"
#include "ResultPopup.h"
#include "WaylandSession.h"

#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>

// The real window as a Wayland program of a private sway, on a desktop whose session bus offers
// no screenshot portal: a Wayland program may not read the screen by itself.

namespace {

class ScreenReadingWaylandTest : public TAppFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_WAYLAND_SESSION();
        TAppFixture::SetUp();
        WriteFileBytes("config.xml", LoopConfig(Server.Url("/t")));
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Guten Tag")));
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    }

    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(ScreenReadingWaylandTest, WithoutThePortalTheCommandSaysTheDesktopRefusesAndSendsNothing)
{
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    TfrmMain& w = Start();
    w.show();
    w.actTranslateScreen->trigger();
    // The gesture's answer comes in the pop-up.
    EXPECT_TRUE(RunEventsUntil([&] { return w.Presenter->Popup->memTranslation->toPlainText() == ScreenRefusedText; }, 10000))
        << w.Presenter->Popup->memTranslation->toPlainText().toStdString();
    EXPECT_EQ(Server.RequestCount(), 0u);
}
