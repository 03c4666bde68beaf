#include "AppFixture.h"

#include "EventWait.h"
#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "ProcessProbe.h"
#include "TrayIcon.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include <gmock/gmock.h>

using ::testing::StartsWith;

namespace {

const char* const ConnectBoxStart = "Unable to connect\r\n\r\nParlino need an On-Line internet connection";

// A request's end as the user meets it: one status sentence, at most one error box, the tray
// icon still, no download and no thread left behind.
class NetworkFaultTest : public TAppFixture
{
protected:
    TfrmMain& StartOn(const std::string& Url)
    {
        WriteFileBytes("config.xml", LoopConfig(Url));
        TfrmMain& w = Start();
        w.show();
        // The servers below that go quiet end through the grabber's own idle time-out.
        w.Requests.Grabber->IdleTimeout = 300;
        QCoreApplication::processEvents();
        Threads = ProcessProbe::ThreadCount();
        return w;
    }

    // Waits for the end of every running request; then makes sure nothing more happens: once the
    // download threads are gone, whatever they still handed over is in the event queue.
    void RunToEnd(TfrmMain& W)
    {
        ASSERT_TRUE(RunEventsUntil([&] { return !W.Requests.Grabber->Working(); }, 20000)) << "request still running";
        const std::string Status = W.StatusText();
        const std::size_t Boxes = Dialogs.Errors.size();
        Server.ReleaseStalls();
        EXPECT_TRUE(ProcessProbe::WaitForThreadCount(Threads, 5000))
            << ProcessProbe::ThreadCount() << " threads, " << Threads << " before";
        QCoreApplication::processEvents();
        EXPECT_EQ(W.StatusText(), Status) << "a report after the end";
        EXPECT_EQ(Dialogs.Errors.size(), Boxes) << "a box after the end";
        EXPECT_FALSE(W.TrayIcon->Animated());
    }

    TLoopbackHttpServer Server;
    std::size_t Threads = 0;
};

} // namespace

TEST_F(NetworkFaultTest, EveryFaultEndsInOneReport)
{
    const std::string Page = Answer("Guten Morgen") + std::string(2000, ' ');
    TLoopbackResponse Refusing = TLoopbackResponse::Ok(Answer("never"));
    Refusing.RequireUser = "someone";
    struct TCase
    {
        const char* Name;
        TLoopbackResponse Response;
        std::string Status;
        std::string Box; // the start of the one error box; empty for none
        std::string Result;
    };
    const TCase Cases[] = {
        {"accepts and never answers", TLoopbackResponse::StallSilent(), "Error: Unable to connect", ConnectBoxStart,
         "before"},
        {"headers, then a stall", TLoopbackResponse::StallMidBody(Page, 0), "Error: Timeout was reached",
         "Timeout was reached", "before"},
        {"reset in the middle of the body", TLoopbackResponse::ResetBody(Page, 200), "Done.", "", "Guten Morgen"},
        {"malformed status line", TLoopbackResponse::Raw("HTTP/1.0 OK\r\n\r\n" + Page), "Error: Unable to connect",
         ConnectBoxStart, "before"},
        {"malformed headers", TLoopbackResponse::Raw("HTTP/1.0 200 OK\r\n\x01\xff: \x80\r\n: x\r\n\r\n" + Page), "Done.",
         "", "Guten Morgen"},
        {"a 1 MB header line",
         TLoopbackResponse::Raw("HTTP/1.0 200 OK\r\nX: " + std::string(1 << 20, 'x') + "\r\n\r\n" + Page),
         "Error: Unable to connect", ConnectBoxStart, "before"},
        {"redirect loop", TLoopbackResponse::Redirect("/tr"), "Error: Unable to connect", ConnectBoxStart, "before"},
        // The refusal page is an answer like any other; it holds no translation.
        {"endless 401", Refusing, "Done.", "", ""},
    };
    TfrmMain& w = StartOn(Server.Url("/tr"));
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Dialogs.Errors.clear();
        w.Requests.FResult = "before";
        Server.SetResponse("/tr", C.Response);
        w.actTranslate->trigger();
        RunToEnd(w);
        EXPECT_EQ(w.StatusText(), C.Status);
        if (C.Box.empty()) {
            EXPECT_TRUE(Dialogs.Errors.empty());
            EXPECT_EQ(w.TrayIcon->IconIndex(), 0);
        } else {
            ASSERT_EQ(Dialogs.Errors.size(), 1u);
            EXPECT_THAT(Dialogs.Errors[0].second, StartsWith(C.Box));
            EXPECT_EQ(w.TrayIcon->IconIndex(), 4);
        }
        EXPECT_EQ(w.Requests.FResult, C.Result);
    }
}

TEST_F(NetworkFaultTest, RefusedConnectionEndsInOneReport)
{
    TfrmMain& w = StartOn("http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/tr");
    w.actTranslate->trigger();
    RunToEnd(w);
    EXPECT_EQ(w.StatusText(), "Error: Unable to connect");
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_THAT(Dialogs.Errors[0].second, StartsWith(ConnectBoxStart));
}

TEST_F(NetworkFaultTest, HugeAnswerEndsWithItsTranslation)
{
    // The translation sits at the very end of 16 MB of padding.
    const std::string Tail = Answer("Ende");
    TLoopbackResponse Huge = TLoopbackResponse::Ok(std::string(16u << 20, ' ') + Tail);
    Server.SetResponse("/tr", Huge);
    TfrmMain& w = StartOn(Server.Url("/tr"));
    w.actTranslate->trigger();
    RunToEnd(w);
    EXPECT_EQ(w.StatusText(), "Done.");
    EXPECT_EQ(w.Requests.FResult, "Ende");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(NetworkFaultTest, TwoHundredRequestsBackToBackAllEnd)
{
    Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Hallo")));
    TfrmMain& w = StartOn(Server.Url("/tr"));
    w.memText->setPlainText("hello");
    constexpr std::size_t Count = 200;
    for (std::size_t I = 0; I < Count; ++I)
        w.actTranslate->trigger();
    RunToEnd(w);
    EXPECT_EQ(Server.RequestCount(), Count);
    EXPECT_EQ(w.Requests.History().Count(), Count);
    EXPECT_EQ(w.StatusText(), "Done.");
    EXPECT_EQ(w.Requests.FResult, "Hallo");
    EXPECT_TRUE(Dialogs.Errors.empty());
}
