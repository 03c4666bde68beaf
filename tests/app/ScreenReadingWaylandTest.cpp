#include "AppFixture.h"

#include "AppTexts.h"
#include "EventWait.h"
#include "LoopService.h"
#include "WaylandSession.h"

#include <QAction>
#include <QGuiApplication>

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
    EXPECT_TRUE(RunEventsUntil([&] { return w.StatusText() == ScreenRefusedText; }, 10000)) << w.StatusText();
    EXPECT_EQ(Server.RequestCount(), 0u);
}
