/*
 * Checks how the main window shows an answer that a language-model service streams as
 * newline-delimited JSON. The text appears piece by piece in the result pane, Translate turns into
 * Stop, and the tray animates; history, status and copy are set only when the stream ends.
 * StartWith writes a config for the loopback server's /api/chat and installs the response. It then
 * starts and shows the window and fills the input, so each test only chooses the streamed lines,
 * their spacing and how the server ends the body.
 */
#include "AppFixture.h"

#include "EventWait.h"
#include "LoopService.h"
#include "ProgressTexts.h"
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QToolButton>

// A language model's answer streaming into the real window from the loopback stand-in.

using namespace std::chrono_literals;

namespace {

class StreamedAnswersTest : public TAppFixture
{
protected:
    TfrmMain& StartWith(TLoopbackResponse Response)
    {
        // The response is installed before Start, so the window's first request already gets it.
        WriteFileBytes("config.xml", ModelLoopConfig(Server.Url("/api/chat")));
        Server.SetResponse("/api/chat", std::move(Response));
        TfrmMain& w = Start();
        w.show();
        w.memText->setPlainText("Hello friend");
        return w;
    }

    // Pane reads the result pane as plain text, and Shows is a substring test on it, so markup
    // around the answer doesn't affect the checks.
    static std::string Pane(const TfrmMain& W) { return W.DefaultWWW->toPlainText().toStdString(); }
    static bool Shows(const TfrmMain& W, const std::string& Text) { return Pane(W).find(Text) != std::string::npos; }

    TLoopbackHttpServer Server;
};

TEST_F(StreamedAnswersTest, TheTextGrowsInThePaneAndTheWholeOfItGoesToHistoryAndCopy)
{
    // Two pieces and then an empty line flagged true, 700 ms apart; the gap is what lets the test
    // see the first piece shown alone.
    TfrmMain& w = StartWith(TLoopbackResponse::Streamed(
        {ModelLine("Hola"), ModelLine(" amigo"), ModelLine("", true)}, 700ms, "application/x-ndjson"));
    // The caption is saved so the test can check that it comes back after the stream has turned it
    // into Stop.
    const QString language = w.xtbTranslate->text();
    w.actTranslate->trigger();

    ASSERT_TRUE(RunEventsUntil([&] { return Shows(w, "Hola"); }, 10000)) << Pane(w);
    EXPECT_FALSE(Shows(w, "amigo")) << "the first part shows before the stand-in sends the rest";
    EXPECT_EQ(w.xtbTranslate->text(), "Stop") << "Translate is Stop while the answer streams in";
    EXPECT_EQ(w.Requests.Running(), 1u);
    EXPECT_TRUE(w.TrayIcon->Animated()) << "the tray turns until the end";
    // Nothing is recorded in history while the answer is still arriving.
    EXPECT_EQ(w.Requests.History().Count(), 0u);

    ASSERT_TRUE(RunEventsUntil([&] { return w.StatusText() == DoneText; }, 10000)) << w.StatusText();
    EXPECT_TRUE(Shows(w, "Hola amigo")) << Pane(w);
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_EQ(w.xtbTranslate->text(), language);
    ASSERT_EQ(w.Requests.History().Count(), 1u);
    EXPECT_EQ(w.Requests.History().Entry(0).Query, "Hello friend");
    // value_or turns an unset result into an empty string, so the comparison fails cleanly instead
    // of throwing.
    EXPECT_EQ(w.Requests.FResultText.value_or(""), "Hola amigo");
    w.actCopy->trigger();
    // Copy must take the whole joined answer, not just the first piece.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Hola amigo");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(StreamedAnswersTest, AStopClosesTheConnectionKeepsWhatCameAndRecordsNothing)
{
    // Stop (the Translate button meanwhile) and a new request from the window both stop it.
    for (const bool newRequest : {false, true}) {
        SCOPED_TRACE(newRequest ? "a new request" : "Stop");
        // Closes are counted before each pass, so each pass waits for exactly one more.
        const std::size_t closes = Server.ClientCloses();
        // StallMidBody leaves the connection open after "Hola am", so only the window's stop can
        // end it.
        TfrmMain& w = StartWith(TLoopbackResponse::Streamed({ModelLine("Hola"), ModelLine(" am")}, 0ms,
                                                            "application/x-ndjson", TLoopbackAction::StallMidBody));
        w.actTranslate->trigger();
        ASSERT_TRUE(RunEventsUntil([&] { return Shows(w, "Hola am"); }, 10000)) << Pane(w);
        ASSERT_EQ(w.xtbTranslate->text(), "Stop");

        (newRequest ? w.actReverse : w.actTranslate)->trigger();
        // The window must close its end within 5 s rather than wait for the server.
        EXPECT_TRUE(Server.WaitForClientCloses(closes + 1, 5000ms)) << "the connection is closed at once";
        if (!newRequest) {
            // A stop keeps what has arrived and adds a "(stopped)" line under it.
            EXPECT_TRUE(RunEventsUntil([&] { return Shows(w, "Hola am\n(stopped)"); }, 5000)) << Pane(w);
            EXPECT_EQ(w.StatusText(), StoppedStatusText);
            EXPECT_EQ(w.Requests.Running(), 0u);
            EXPECT_NE(w.xtbTranslate->text(), "Stop");
            EXPECT_FALSE(w.TrayIcon->Animated());
            // Icon 0 is what a successful request leaves in the other tests, so a stop must not
            // show a different picture.
            EXPECT_EQ(w.TrayIcon->IconIndex(), 0) << "a stop is no failure";
        }
        EXPECT_EQ(w.Requests.History().Count(), 0u) << "a stopped text is no translation to recall";
        EXPECT_TRUE(Dialogs.Errors.empty());
        // Destroys this pass's window so that the next StartWith builds a fresh one.
        Window.reset();
    }
}

TEST_F(StreamedAnswersTest, AnErrorInTheMiddleKeepsWhatCameAndSaysTheServicesWords)
{
    // The second line is a JSON object with an error field instead of a piece; its message must
    // reach both the error box and the status bar.
    TfrmMain& w = StartWith(TLoopbackResponse::Streamed(
        {ModelLine("Hola"), "{\"error\":\"model runner has unexpectedly stopped\"}\n"}, 0ms, "application/x-ndjson"));
    w.actTranslate->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return !Dialogs.Errors.empty(); }, 10000));
    EXPECT_NE(Dialogs.Errors.back().second.find("model runner has unexpectedly stopped"), std::string::npos)
        << Dialogs.Errors.back().second;
    EXPECT_NE(w.StatusText().find("model runner has unexpectedly stopped"), std::string::npos) << w.StatusText();
    EXPECT_TRUE(Shows(w, "Hola")) << Pane(w);
    // The text that arrived stays in the pane but is not kept in history.
    EXPECT_EQ(w.Requests.History().Count(), 0u);
    EXPECT_NE(w.xtbTranslate->text(), "Stop");
    // A nonzero index here, unlike after a stop.
    EXPECT_NE(w.TrayIcon->IconIndex(), 0) << "the failure picture";
}

} // namespace
