/*
 * Runs the app on a private X server to check that a streamed model answer grows in the pop-up
 * that the global selection key opens, and how Esc treats a stream that is still running. SetUp
 * skips when there is no X server, puts "Hello friend" into the primary selection and points the
 * config at /api/chat. StartAndPressKey hides the window, moves the pointer and focuses the root
 * window, then presses Ctrl+Alt+E, so the key reaches the app only through its grab.
 */
#include "AppFixture.h"

#include "EventWait.h"
#include "LoopService.h"
#include "ResultPopup.h"
#include "XKeyHolder.h"
#include "XServer.h"

#include <QAction>
#include <QPlainTextEdit>

// A language model's answer streaming into the pop-up at the pointer, on a private X server: the
// selection key sends the selection, Esc stops the stream before it closes the pop-up.

using namespace std::chrono_literals;

namespace {

class StreamedPopupX11Test : public TAppFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        TAppFixture::SetUp();
        X = TestXServer();
        WriteFileBytes("config.xml", ModelLoopConfig(Server.Url("/api/chat")));
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
        ASSERT_TRUE(X->SetPrimary("Hello friend"));
    }

    TfrmMain& StartAndPressKey()
    {
        TfrmMain& w = Start();
        w.show();
        w.actHide->trigger();
        // Lets the hide take effect before the pointer moves and the key is pressed.
        QCoreApplication::processEvents();
        X->MovePointer(300, 200);
        TXKeyHolder::FocusRoot(X->Display());
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // reference.
        EXPECT_TRUE(X->Key("ctrl+alt+e"));
        return w;
    }

    static std::string Shown(TfrmMain& W)
    {
        // Empty until the pop-up exists, so the waits can poll before the key has opened it.
        return W.Presenter->Popup.Made() ? W.Presenter->Popup->memTranslation->toPlainText().toStdString()
                                         : std::string();
    }

    TXServer* X = nullptr;
    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(StreamedPopupX11Test, TheTextGrowsInThePopup)
{
    Server.SetResponse("/api/chat",
                       TLoopbackResponse::Streamed({ModelLine("Hola"), ModelLine(" amigo"), ModelLine("", true)}, 700ms,
                                                   "application/x-ndjson"));
    TfrmMain& w = StartAndPressKey();
    ASSERT_TRUE(RunEventsUntil([&] { return Shown(w) == "Hola"; }, 10000)) << Shown(w);
    EXPECT_TRUE(w.Presenter->Popup->isVisible());
    // Waits for the full text and for no running request, so the history count below is read after
    // the answer has been recorded.
    ASSERT_TRUE(RunEventsUntil([&] { return Shown(w) == "Hola amigo" && w.Requests.Running() == 0; }, 10000))
        << Shown(w);
    EXPECT_EQ(w.Requests.History().Count(), 1u);
}

TEST_F(StreamedPopupX11Test, EscStopsTheStreamFirstAndClosesThePopupAfter)
{
    // A single piece, after which the server holds the connection open.
    Server.SetResponse("/api/chat", TLoopbackResponse::Streamed({ModelLine("Hola")}, 0ms, "application/x-ndjson",
                                                                TLoopbackAction::StallMidBody));
    TfrmMain& w = StartAndPressKey();
    ASSERT_TRUE(RunEventsUntil([&] { return Shown(w) == "Hola"; }, 10000)) << Shown(w);

    ASSERT_TRUE(X->Key("Escape"));
    EXPECT_TRUE(RunEventsUntil([&] { return Shown(w) == "Hola\n(stopped)"; }, 5000)) << Shown(w);
    // One close in total, because this test's server had no client close before.
    EXPECT_TRUE(Server.WaitForClientCloses(1, 5000ms)) << "the connection is closed at once";
    EXPECT_TRUE(w.Presenter->Popup->isVisible()) << "the first Esc only stops";
    EXPECT_EQ(w.Requests.Running(), 0u);
    // A stopped answer is not kept in history.
    EXPECT_EQ(w.Requests.History().Count(), 0u);

    ASSERT_TRUE(X->Key("Escape"));
    EXPECT_TRUE(RunEventsUntil([&] { return !w.Presenter->Popup->isVisible(); }, 5000));
    EXPECT_TRUE(Dialogs.Errors.empty());
}
