#include "MultiHttpGrabber.h"

#include "FileSizeLimit.h"
#include "DictServer.h"
#include "LoopbackHttpServer.h"
#include "ProcessProbe.h"
#include "PumpDispatcher.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>


using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{

std::string Body(std::size_t Size)
{
    std::string Text;
    for (std::size_t I = 0; I < Size; ++I)
        Text += (char)('a' + I % 26);
    return Text;
}

class GrabberTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Everything here talks to 127.0.0.1; a proxy from the environment must not get in between.
        TLoopbackHttpServer::KeepRequestsOnLoopback();
    }

    GrabberTest()
    {
        Grabber = std::make_unique<TMultiHttpGrabber>(Dispatcher);
        Grabber->FileName = "lastquery1.html";
        Grabber->OutputMode = omFile;
        Grabber->Agent = "Parlino test agent";
        Listen(*Grabber);
    }

    void Listen(TMultiHttpGrabber& G)
    {
        G.OnResolvingName = [this](TMultiHttpGrabber*, int32_t, const std::string&) { Record("resolving"); };
        G.OnResolvedName = [this](TMultiHttpGrabber*, int32_t, const std::string&, const std::string& Name) {
            Record("resolved " + Name);
        };
        G.OnConnectingToServer = [this](TMultiHttpGrabber*, int32_t, const std::string&) { Record("connecting"); };
        G.OnConnectedToServer = [this](TMultiHttpGrabber*, int32_t, const std::string&) { Record("connected"); };
        G.OnSendingRequest = [this](TMultiHttpGrabber*, int32_t, const std::string&) { Record("sending"); };
        G.OnRequestSent = [this](TMultiHttpGrabber*, int32_t, const std::string&, int32_t Size) {
            Record("sent");
            SentSize = Size;
        };
        G.OnReceivingResponse = [this](TMultiHttpGrabber*, int32_t, const std::string&) { Record("receiving"); };
        G.OnReceivedResponse = [this](TMultiHttpGrabber*, int32_t, const std::string&, int32_t Size) {
            Record("received " + std::to_string(Size));
        };
        G.OnRedirect = [this](TMultiHttpGrabber*, int32_t, const std::string&, const std::string& NewUrl) {
            Record("redirect " + NewUrl);
        };
        G.OnProgress = [this](TMultiHttpGrabber* Sender, int32_t UserData, int32_t Position, int32_t Total,
                              const std::string& Url, bool& Continue) {
            EXPECT_EQ(Sender, Grabber.get());
            EXPECT_EQ(Url, StartedUrls[UserData]);
            Record("progress " + std::to_string(Position) + " " + std::to_string(Total));
            if (Position == ThrowAt)
                throw std::runtime_error("handler failure");
            if (Position == StopAt)
                Continue = false;
        };
        G.OnError = [this](TMultiHttpGrabber*, int32_t UserData, const std::string&, const std::string& Error) {
            Record("error " + Error);
            ErrorUserData = UserData;
        };
        G.OnDoneFile = [this](TMultiHttpGrabber*, int32_t UserData, const std::string& Name, int32_t Size,
                              const std::string&) {
            Record("done " + std::to_string(UserData) + " " + Name + " " + std::to_string(Size));
            Contents.push_back(ReadFileBytes(Name));
        };
        G.OnDoneStream = [this](TMultiHttpGrabber*, int32_t UserData, std::string& Stream, int32_t Size,
                                const std::string&) {
            Record("stream " + std::to_string(UserData) + " " + std::to_string(Size));
            Contents.push_back(std::move(Stream));
        };
        G.OnClosedConnection = [this](TMultiHttpGrabber*, int32_t, const std::string&) { Record("closed"); };
    }

    void Record(const std::string& Event)
    {
        EXPECT_EQ(std::this_thread::get_id(), GuiThread) << Event;
        Log.push_back(Event);
    }

    void Start(const std::string& Url, int32_t UserData = 0)
    {
        StartedUrls[UserData] = Url;
        Grabber->Url = Url;
        Grabber->Download(UserData);
    }

    // Pumps until every download has completed.
    void RunToEnd()
    {
        ASSERT_TRUE(Dispatcher->PumpUntil([&] { return !Grabber->Working(); }, 20s)) << "downloads still running";
        Dispatcher->Pump();
    }

    std::vector<std::string> Only(const std::string& Prefix) const
    {
        std::vector<std::string> Out;
        for (const auto& E : Log)
            if (E.compare(0, Prefix.size(), Prefix) == 0)
                Out.push_back(E);
        return Out;
    }

    TLoopbackHttpServer Server;
    TTempDir Dir;
    TWorkingDir Cwd{Dir.Path()};
    std::thread::id GuiThread = std::this_thread::get_id();
    std::shared_ptr<TPumpDispatcher> Dispatcher = std::make_shared<TPumpDispatcher>();
    std::unique_ptr<TMultiHttpGrabber> Grabber;
    std::map<int32_t, std::string> StartedUrls;
    std::vector<std::string> Log;
    std::vector<std::string> Contents;
    int32_t SentSize = -1;
    int32_t ErrorUserData = -1;
    int32_t StopAt = -2;
    int32_t ThrowAt = -2;
};

TEST_F(GrabberTest, DeliversTheWholeEventSequenceAndTheFile)
{
    const std::string Page = Body(1200);
    Server.SetResponse("/dir/page", TLoopbackResponse::Ok(Page));
    Start(Server.Url("/dir/page?lp=en_de"));
    EXPECT_TRUE(Grabber->Working());
    EXPECT_EQ(Grabber->RunningCount(), 1);
    RunToEnd();

    const std::string Head = "HTTP/1.0 200 OK\r\nContent-Length: 1200\r\nConnection: close\r\n\r\n";
    EXPECT_THAT(Log, ElementsAre("resolving", "resolved 127.0.0.1", "connecting", "connected", "sending", "sent",
                                 "receiving", "received " + std::to_string(Head.size()), "progress 0 1200",
                                 "progress 513 1200", "progress 1026 1200", "progress 1200 1200",
                                 "progress 1200 1200", "done 0 lastquery1.html 1200"));
    EXPECT_GT(SentSize, 0);
    ASSERT_EQ(Contents.size(), 1u);
    EXPECT_EQ(Contents[0], Page);
    EXPECT_EQ(Grabber->RunningCount(), 0);

    auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 1u);
    const TLoopbackRequest& R = Requests[0];
    EXPECT_EQ(R.RequestLine, "GET /dir/page?lp=en_de HTTP/1.0");
    EXPECT_EQ(R.Header("User-Agent"), "Parlino test agent");
    EXPECT_EQ(R.Header("Pragma"), "no-cache");
    EXPECT_EQ(R.Header("Cache-Control"), "no-cache");
    EXPECT_FALSE(R.HasHeader("Referer"));
    EXPECT_FALSE(R.HasHeader("Authorization"));
}

TEST_F(GrabberTest, ProgressPositionsFollowTheBlocksOfTheBody)
{
    struct TCase
    {
        std::size_t Size;
        bool ContentLength;
        std::vector<std::string> Progress;
        bool Done;
    };
    const TCase Cases[] = {
        {1200, false, {"progress 0 -1", "progress 513 -1", "progress 1026 -1", "progress 1200 -1", "progress 1200 -1"}, true},
        {1026, true, {"progress 0 1026", "progress 513 1026", "progress 1026 1026", "progress 1026 1026"}, true},
        {1, true, {"progress 0 1", "progress 1 1", "progress 1 1"}, true},
        // An empty answer reports its end and nothing more: no done event, no error.
        {0, true, {"progress 0 0", "progress 0 0"}, false},
        {0, false, {"progress 0 -1", "progress 0 -1"}, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Size) + (C.ContentLength ? " with length" : " without length"));
        Log.clear();
        Contents.clear();
        Server.SetResponse("/p", TLoopbackResponse::Ok(Body(C.Size), C.ContentLength));
        Start(Server.Url("/p"));
        RunToEnd();
        EXPECT_THAT(Only("progress"), ElementsAreArray(C.Progress));
        EXPECT_THAT(Only("error"), IsEmpty());
        EXPECT_EQ(Only("done").size(), C.Done ? 1u : 0u);
        if (C.Done) {
            ASSERT_EQ(Contents.size(), 1u);
            EXPECT_EQ(Contents[0], Body(C.Size));
        }
    }
}

TEST_F(GrabberTest, SplitsAndEncodesTheAddressOnTheWire)
{
    const std::string HostPort = "127.0.0.1:" + std::to_string(Server.Port());
    struct TCase
    {
        std::string Url;
        std::string Target;
    };
    const TCase Cases[] = {
        {"http://" + HostPort + "/dir/page?lp=en_de", "/dir/page?lp=en_de"},
        {"HTTP://" + HostPort, "/"},
        {HostPort + "/a/b", "/a/b"},
        {"hTtP://" + HostPort + "/go?to=http://x/y", "/go?to=http://x/y"},
        {HostPort + "/q?t=a b\"#<>\\^`{|}\x01\x7f\x80\xff&=+;%41~",
         "/q?t=a%20b%22%23%3C%3E%5C%5E%60%7B%7C%7D%01%7F%80%FF&=+;%41~"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Url);
        std::size_t Before = Server.RequestCount();
        Start(C.Url);
        RunToEnd();
        auto Requests = Server.Requests();
        ASSERT_EQ(Requests.size(), Before + 1);
        EXPECT_EQ(Requests.back().RequestLine, "GET " + C.Target + " HTTP/1.0");
        EXPECT_EQ(Requests.back().Header("Host"), HostPort);
    }
}

TEST_F(GrabberTest, SendsTheRefererWhenOneIsSetAndKeepsHeaderValuesOnTheirLine)
{
    Grabber->Referer = "http://referer.example/from";
    Start(Server.Url("/x"));
    RunToEnd();
    ASSERT_EQ(Server.RequestCount(), 1u);
    EXPECT_EQ(Server.Requests()[0].Header("Referer"), "http://referer.example/from");

    Grabber->Referer = "http://r.example/\r\nX-Injected: 1";
    Grabber->Agent = "agent\nX-Other: 2";
    Start(Server.Url("/x"));
    RunToEnd();
    ASSERT_EQ(Server.RequestCount(), 2u);
    const TLoopbackRequest R = Server.Requests()[1];
    EXPECT_FALSE(R.HasHeader("X-Injected"));
    EXPECT_FALSE(R.HasHeader("X-Other"));
    EXPECT_EQ(R.Header("User-Agent"), "agent X-Other: 2");
}

TEST_F(GrabberTest, FollowsRedirectsAndReportsEachOne)
{
    Server.SetResponse("/old", TLoopbackResponse::Redirect("/new"));
    Server.SetResponse("/new", TLoopbackResponse::Ok("moved here"));
    Start(Server.Url("/old"));
    RunToEnd();

    EXPECT_THAT(Only("redirect"), ElementsAre("redirect " + Server.Url("/new")));
    EXPECT_THAT(Only("done"), ElementsAre("done 0 lastquery1.html 10"));
    EXPECT_THAT(Contents, ElementsAre("moved here"));
    auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[1].RequestLine, "GET /new HTTP/1.0");
    EXPECT_EQ(Requests[1].Header("User-Agent"), "Parlino test agent");
}

TEST_F(GrabberTest, EndlessRedirectsEndInOneConnectError)
{
    Server.SetResponse("/loop", TLoopbackResponse::Redirect("/loop"));
    Start(Server.Url("/loop"));
    RunToEnd();
    EXPECT_EQ(Only("redirect").size(), 10u);
    EXPECT_THAT(Only("error"), ElementsAre("error Unable to connect"));
    EXPECT_THAT(Only("progress"), IsEmpty());
    EXPECT_THAT(Only("done"), IsEmpty());
}

TEST_F(GrabberTest, GivesCredentialsOnlyWhenTheServerAsks)
{
    TLoopbackResponse Secret = TLoopbackResponse::Ok("the secret");
    Secret.RequireUser = "user";
    Secret.RequirePassword = "pass word";
    Server.SetResponse("/auth", Secret);

    // Without credentials the server's refusal page is the answer, like any other page.
    Start(Server.Url("/auth"));
    RunToEnd();
    EXPECT_THAT(Contents, ElementsAre(TLoopbackResponse::ChallengeBody));

    Contents.clear();
    Grabber->UserName = "user";
    Grabber->Password = "pass word";
    Start(Server.Url("/auth"));
    RunToEnd();
    EXPECT_THAT(Contents, ElementsAre("the secret"));
    auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 3u);
    EXPECT_FALSE(Requests[1].HasHeader("Authorization"));
    EXPECT_EQ(Requests[2].Header("Authorization"), "Basic dXNlcjpwYXNzIHdvcmQ=");
}

TEST_F(GrabberTest, EveryFailureToGetAnAnswerIsOneConnectError)
{
    Server.SetResponse("/silent", TLoopbackResponse::StallSilent());
    Grabber->IdleTimeout = 300;
    const std::string Refused = "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/x";
    const std::string Cases[] = {
        Refused,
        // The loopback server speaks no TLS: the handshake fails.
        "HTTPS://127.0.0.1:" + std::to_string(Server.Port()) + "/x",
        // Headers never come: the idle time-out ends it.
        Server.Url("/silent"),
    };
    for (const std::string& Url : Cases) {
        SCOPED_TRACE(Url);
        Log.clear();
        Start(Url, 7);
        RunToEnd();
        EXPECT_THAT(Only("error"), ElementsAre("error Unable to connect"));
        EXPECT_EQ(ErrorUserData, 7);
        EXPECT_THAT(Only("progress"), IsEmpty());
        EXPECT_THAT(Only("received"), IsEmpty());
        EXPECT_THAT(Only("done"), IsEmpty());
        EXPECT_FALSE(FileExists("lastquery1.html"));
    }
}

TEST_F(GrabberTest, UnusableAddressIsReportedBeforeDownloadReturns)
{
    const std::string Cases[] = {"", "http://", "http:///path", "http://bad host/x", "user@127.0.0.1/x",
                                 "127.0.0.1:notaport/x"};
    for (const std::string& Url : Cases) {
        SCOPED_TRACE(Url);
        Log.clear();
        Start(Url);
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_THAT(Log[0], HasSubstr("error "));
        EXPECT_NE(Log[0], "error Unable to connect");
        EXPECT_FALSE(Grabber->Working());
    }
    EXPECT_EQ(Dispatcher->Pump(), 0);
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(GrabberTest, BrokenBodyDeliversWhatArrived)
{
    const std::string Page = Body(1200);
    Server.SetResponse("/cut", TLoopbackResponse::CutBody(Page, 600));
    Server.SetResponse("/stall", TLoopbackResponse::StallMidBody(Page, 600));
    Grabber->IdleTimeout = 300;
    for (const char* Path : {"/cut", "/stall"}) {
        SCOPED_TRACE(Path);
        Log.clear();
        Contents.clear();
        Start(Server.Url(Path));
        RunToEnd();
        // No closing repeat of the count: the last read failed.
        EXPECT_THAT(Only("progress"), ElementsAre("progress 0 1200", "progress 513 1200", "progress 600 1200"));
        EXPECT_THAT(Only("done"), ElementsAre("done 0 lastquery1.html 600"));
        EXPECT_THAT(Contents, ElementsAre(Page.substr(0, 600)));
        EXPECT_THAT(Only("error"), IsEmpty());
    }
}

TEST_F(GrabberTest, StoppingOrFailingInProgressAbandonsTheDownload)
{
    Server.SetResponse("/p", TLoopbackResponse::Ok(Body(1200)));
    struct TCase
    {
        int32_t StopAt;
        int32_t ThrowAt;
        std::vector<std::string> Progress;
    };
    const TCase Cases[] = {
        {0, -2, {"progress 0 1200"}},
        {513, -2, {"progress 0 1200", "progress 513 1200"}},
        {-2, 1026, {"progress 0 1200", "progress 513 1200", "progress 1026 1200"}},
        // The end-of-body report still counts: stopping there drops the finished body.
        {-2, 1200, {"progress 0 1200", "progress 513 1200", "progress 1026 1200", "progress 1200 1200"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.StopAt) + "/" + std::to_string(C.ThrowAt));
        Log.clear();
        StopAt = C.StopAt;
        ThrowAt = C.ThrowAt;
        Start(Server.Url("/p"));
        RunToEnd();
        EXPECT_THAT(Only("progress"), ElementsAreArray(C.Progress));
        EXPECT_THAT(Only("done"), IsEmpty());
        EXPECT_THAT(Only("error"), IsEmpty());
        EXPECT_FALSE(FileExists("lastquery1.html"));
        EXPECT_EQ(Grabber->RunningCount(), 0);
    }
}

TEST_F(GrabberTest, StreamModeHandsTheBodyOver)
{
    Server.SetResponse("/p", TLoopbackResponse::Ok("streamed body"));
    Grabber->OutputMode = omStream;
    Start(Server.Url("/p"), 3);
    // The mode was taken at the start.
    Grabber->OutputMode = omFile;
    RunToEnd();
    EXPECT_THAT(Only("stream"), ElementsAre("stream 3 13"));
    EXPECT_THAT(Contents, ElementsAre("streamed body"));
    EXPECT_FALSE(FileExists("lastquery1.html"));
}

TEST_F(GrabberTest, FileThatCannotBeWrittenIsReportedAndReleased)
{
    Server.SetResponse("/p", TLoopbackResponse::Ok("answer"));
    Grabber->FileName = "no such folder/lastquery1.html";
    Start(Server.Url("/p"));
    RunToEnd();
    ASSERT_EQ(Only("error").size(), 1u);
    EXPECT_THAT(Only("error")[0], HasSubstr("\"no such folder/lastquery1.html\""));
    EXPECT_THAT(Only("error")[0], HasSubstr("No such file or directory"));
    EXPECT_THAT(Only("done"), IsEmpty());
    EXPECT_EQ(Grabber->RunningCount(), 0);
}

TEST_F(GrabberTest, OverlappingDownloadsWriteTheFileNamedAtTheirCompletion)
{
    Server.SetResponse("/slow", TLoopbackResponse::StallMidBody(std::string(100, 'A'), 50));
    Server.SetResponse("/fast", TLoopbackResponse::Ok("BBBB"));

    Grabber->FileName = "one.html";
    Start(Server.Url("/slow"), 1);
    ASSERT_TRUE(Server.WaitForStalls(1, 10s));
    Grabber->FileName = "two.html";
    Start(Server.Url("/fast"), 2);
    EXPECT_EQ(Grabber->RunningCount(), 2);
    ASSERT_TRUE(Dispatcher->PumpUntil([&] { return Grabber->RunningCount() == 1; }, 10s));
    EXPECT_THAT(Only("done"), ElementsAre("done 2 two.html 4"));

    Grabber->FileName = "three.html";
    Server.ReleaseStalls();
    RunToEnd();
    EXPECT_THAT(Only("done"), ElementsAre("done 2 two.html 4", "done 1 three.html 50"));
    EXPECT_EQ(ReadFileBytes("two.html"), "BBBB");
    EXPECT_EQ(ReadFileBytes("three.html"), std::string(50, 'A'));
    EXPECT_FALSE(FileExists("one.html"));
}

TEST_F(GrabberTest, DestroyingWhileDownloadsRunAbortsThemWithoutLateEvents)
{
    Server.SetResponse("/silent", TLoopbackResponse::StallSilent());
    Server.SetResponse("/midway", TLoopbackResponse::StallMidBody(Body(2000), 700));
    Server.SetResponse("/full", TLoopbackResponse::Ok(Body(100)));
    Start(Server.Url("/silent"));
    Start(Server.Url("/midway"));
    ASSERT_TRUE(Server.WaitForStalls(2, 10s));
    // This one's worker sits waiting for the GUI thread, which never pumps again.
    Start(Server.Url("/full"));
    ASSERT_TRUE(Dispatcher->WaitForWaiting(1, 10s));
    EXPECT_EQ(Grabber->RunningCount(), 3);

    Grabber.reset();
    EXPECT_TRUE(Dispatcher->IsShutDown());
    EXPECT_EQ(Dispatcher->Waiting(), 0u);
    EXPECT_EQ(Dispatcher->Pump(), 0);
    EXPECT_THAT(Log, IsEmpty());
    EXPECT_FALSE(FileExists("lastquery1.html"));
}

} // namespace

namespace
{

// Faults of the answer itself: every one ends in exactly one report, and nothing is left running.
class GrabberFaultTest : public GrabberTest
{
protected:
    GrabberFaultTest()
    {
        // The servers below that go quiet end through the grabber's own idle time-out.
        Grabber->IdleTimeout = 300;
        Threads = ProcessProbe::ThreadCount();
    }

    // The one end report of the download that has just run: "done <size>" or "error <text>".
    std::string End() const
    {
        std::vector<std::string> Ends;
        for (const auto& E : Log)
            if (E.rfind("done ", 0) == 0 || E.rfind("error ", 0) == 0)
                Ends.push_back(E.rfind("done ", 0) == 0 ? "done " + E.substr(E.rfind(' ') + 1) : E);
        EXPECT_LE(Ends.size(), 1u) << "more than one end report";
        return Ends.empty() ? "no end" : Ends[0];
    }

    void ExpectNothingLeftRunning()
    {
        EXPECT_EQ(Grabber->RunningCount(), 0);
        EXPECT_TRUE(ProcessProbe::WaitForThreadCount(Threads, 5000))
            << ProcessProbe::ThreadCount() << " threads, " << Threads << " before";
    }

    std::size_t Threads = 0;
};

} // namespace

TEST_F(GrabberFaultTest, BrokenAnswersEndInOneReport)
{
    const std::string Page = Body(1200);
    const std::string LongLine = "HTTP/1.0 200 OK\r\nX-Long: " + std::string(1024 * 1024, 'h') + "\r\n\r\nbody";
    struct TCase
    {
        const char* Name;
        TLoopbackResponse Response;
        std::string End;
    };
    const TCase Cases[] = {
        {"accepts and never answers", TLoopbackResponse::StallSilent(), "error Unable to connect"},
        {"stalls inside the headers", TLoopbackResponse::RawStall("HTTP/1.0 200 OK\r\nContent-Le"),
         "error Unable to connect"},
        {"closes inside the headers", TLoopbackResponse::Raw("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n"),
         "error Unable to connect"},
        {"closes without a byte", TLoopbackResponse::Raw(""), "error Unable to connect"},
        {"no status line", TLoopbackResponse::Raw("garbage\r\n\r\nbody"), "error Unable to connect"},
        {"status line without a code", TLoopbackResponse::Raw("HTTP/1.0 OK\r\n\r\nbody"), "error Unable to connect"},
        {"a 1 MB header line", TLoopbackResponse::Raw(LongLine), "error Unable to connect"},
        {"closes inside a header line", TLoopbackResponse::Raw("HTTP/1.0 200 OK\r\nContent-Le"),
         "error Unable to connect"},
        {"garbled header lines", TLoopbackResponse::Raw("HTTP/1.0 200 OK\r\n\x01\xff: \x80\r\n: \r\n\r\nbody"),
         "done 4"},
        {"a header line without a colon", TLoopbackResponse::Raw("HTTP/1.0 200 OK\r\nno colon\r\n\r\nbody"),
         "error Unable to connect"},
        {"a content length that is no number", TLoopbackResponse::Raw("HTTP/1.0 200 OK\r\nContent-Length: x\r\n\r\nbody"),
         "error Unable to connect"},
        // Whatever came before the transfer broke is the answer.
        {"reset in the middle of the body", TLoopbackResponse::ResetBody(Page, 600), "done 600"},
        {"stall in the middle of the body", TLoopbackResponse::StallMidBody(Page, 600), "done 600"},
        // With nothing of the body to deliver, the failure itself ends the request.
        {"headers, then a stall", TLoopbackResponse::StallMidBody(Page, 0), "error Timeout was reached"},
        {"headers, then a reset", TLoopbackResponse::ResetBody(Page, 0),
         "error Failure when receiving data from the peer"},
        {"headers, then a close", TLoopbackResponse::CutBody(Page, 0), "error Transferred a partial file"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Log.clear();
        Server.SetResponse("/p", C.Response);
        Start(Server.Url("/p"));
        RunToEnd();
        EXPECT_EQ(End(), C.End);
        Server.ReleaseStalls();
        ExpectNothingLeftRunning();
    }
}

TEST_F(GrabberFaultTest, EndlessRefusalEndsWithTheRefusalPage)
{
    TLoopbackResponse Refusing = TLoopbackResponse::Ok("never shown");
    Refusing.RequireUser = "user";
    Refusing.RequirePassword = "not the one we have";
    Server.SetResponse("/auth", Refusing);
    Grabber->UserName = "user";
    Grabber->Password = "wrong";
    Start(Server.Url("/auth"));
    RunToEnd();
    EXPECT_EQ(End(), "done " + std::to_string(std::string(TLoopbackResponse::ChallengeBody).size()));
    EXPECT_THAT(Contents, ElementsAre(TLoopbackResponse::ChallengeBody));
    // Asked once without and once with the credentials, then no more.
    EXPECT_EQ(Server.RequestCount(), 2u);
    ExpectNothingLeftRunning();
}

TEST_F(GrabberFaultTest, HugeAnswerGoesToTheFileWithoutGrowingMemory)
{
    constexpr std::size_t Size = 48u << 20;
    Server.SetResponse("/huge", TLoopbackResponse::Generated(Size));
    // Handlers that keep nothing, so that any growth is the grabber's.
    int32_t Reports = 0;
    Grabber->OnProgress = [&](TMultiHttpGrabber*, int32_t, int32_t, int32_t, const std::string&, bool&) { ++Reports; };
    std::string Done;
    Grabber->OnDoneFile = [&](TMultiHttpGrabber*, int32_t, const std::string&, int32_t Size, const std::string&) {
        Done = "done " + std::to_string(Size);
    };
    ProcessProbe::ResetPeak();
    const std::size_t Before = ProcessProbe::ResidentKb();
    Start(Server.Url("/huge"));
    RunToEnd();
    const std::size_t Growth = ProcessProbe::PeakResidentKb() - Before;

    EXPECT_EQ(Done, "done " + std::to_string(Size));
    EXPECT_EQ(Reports, (int32_t)((Size + 512) / 513 + 2));
    std::FILE* File = std::fopen("lastquery1.html", "rb");
    ASSERT_NE(File, nullptr);
    std::fseek(File, 0, SEEK_END);
    EXPECT_EQ((std::size_t)std::ftell(File), Size);
    // The end of the file is where the pattern says it is: nothing lost or doubled on the way.
    char Tail[26];
    std::fseek(File, -26, SEEK_END);
    ASSERT_EQ(std::fread(Tail, 1, 26, File), 26u);
    std::fclose(File);
    for (std::size_t I = 0; I < 26; ++I)
        EXPECT_EQ(Tail[I], (char)('a' + (Size - 26 + I) % 26));
    ExpectNothingLeftRunning();
    if (ProcessProbe::UnderAddressSanitizer())
        GTEST_SKIP() << "resident sizes mean nothing under AddressSanitizer";
    // The body never sits in memory: a sixth of it would already be far too much.
    EXPECT_LT(Growth, Size / 1024 / 6) << Growth << " KiB more at the peak";
}

TEST_F(GrabberFaultTest, TwoHundredDownloadsStartedBackToBackAllEnd)
{
    Server.SetResponse("/p", TLoopbackResponse::Ok(Body(700)));
    // Two hundred connections at once may wait on each other for longer than a quiet server.
    Grabber->IdleTimeout = 60000;
    constexpr int32_t Count = 200;
    for (int32_t I = 0; I < Count; ++I)
        Start(Server.Url("/p"), I);
    EXPECT_EQ(Grabber->RunningCount(), Count);
    RunToEnd();
    EXPECT_EQ(Only("done").size(), (std::size_t)Count);
    EXPECT_THAT(Only("error"), IsEmpty());
    for (const std::string& Content : Contents)
        EXPECT_EQ(Content, Body(700));
    EXPECT_EQ(Server.RequestCount(), (std::size_t)Count);
    ExpectNothingLeftRunning();
}

TEST_F(GrabberFaultTest, AnswerThatCannotBeStoredEndsInOneError)
{
    Server.SetResponse("/p", TLoopbackResponse::Ok(Body(5000)));
    {
        // A limit below the answer stops the spool part of the way.
        TFileSizeLimit Limit(2000);
        Start(Server.Url("/p"));
        RunToEnd();
    }

    EXPECT_THAT(End(), HasSubstr("error Cannot store the answer"));
    EXPECT_THAT(End(), HasSubstr("File too large"));
    EXPECT_FALSE(FileExists("lastquery1.html"));
    ExpectNothingLeftRunning();
}

TEST_F(GrabberTest, PostsItsBodyWithTheExtraHeadersAndAgent)
{
    Server.SetResponse("/v2/translate", TLoopbackResponse::Ok("{}"));
    Grabber->Method = "POST";
    Grabber->PostData = "text=a%26b&target_lang=DE";
    Grabber->Headers = {"Authorization: DeepL-Auth-Key k:fx", "X-Two: 2\r\nX-Injected: 1"};
    Grabber->Agent = "Service agent";
    Start(Server.Url("/v2/translate"));
    RunToEnd();
    ASSERT_EQ(Server.RequestCount(), 1u);
    const TLoopbackRequest Request = Server.Requests()[0];
    EXPECT_EQ(Request.RequestLine, "POST /v2/translate HTTP/1.0");
    EXPECT_EQ(Request.Body, "text=a%26b&target_lang=DE");
    EXPECT_EQ(Request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(Request.Header("Authorization"), "DeepL-Auth-Key k:fx");
    // A line break never starts a header line of its own.
    EXPECT_EQ(Request.Header("X-Two"), "2  X-Injected: 1");
    EXPECT_FALSE(Request.HasHeader("X-Injected"));
    EXPECT_EQ(Request.Header("User-Agent"), "Service agent");

    // The next download is a plain GET again once the method is.
    Grabber->Method = "GET";
    Grabber->Headers.clear();
    Start(Server.Url("/v2/translate"));
    RunToEnd();
    ASSERT_EQ(Server.RequestCount(), 2u);
    EXPECT_EQ(Server.Requests()[1].RequestLine, "GET /v2/translate HTTP/1.0");
    EXPECT_EQ(Server.Requests()[1].Body, "");
    EXPECT_FALSE(Server.Requests()[1].HasHeader("Authorization"));
}

TEST_F(GrabberTest, TellsTheHandlersTheFinalStatusOfTheAnswer)
{
    TLoopbackResponse Refused = TLoopbackResponse::Ok("<html>captcha</html>");
    Refused.Status = 429;
    Refused.Reason = "Too Many Requests";
    TLoopbackResponse Empty = TLoopbackResponse::Ok("");
    Empty.Status = 456;
    Empty.Reason = "Quota Exceeded";
    Server.SetResponse("/refused", Refused);
    Server.SetResponse("/moved", TLoopbackResponse::Redirect("/refused"));
    Server.SetResponse("/empty", Empty);
    std::vector<std::string> Seen;
    auto Note = [&](TMultiHttpGrabber* Sender, const std::string& Event) {
        const TRequestInfos* Request = Sender->CurrentRequest();
        ASSERT_NE(Request, nullptr) << Event;
        Seen.push_back(Event + " " + std::to_string(Request->StatusCode) + " " + Request->ReasonPhrase);
    };
    Grabber->OnDoneFile = [&](TMultiHttpGrabber* S, int32_t, const std::string&, int32_t, const std::string&) {
        Note(S, "done");
    };
    Grabber->OnEmptyAnswer = [&](TMultiHttpGrabber* S, int32_t, const std::string&) { Note(S, "empty"); };
    Grabber->OnError = [&](TMultiHttpGrabber* S, int32_t, const std::string&, const std::string&) { Note(S, "error"); };

    Start(Server.Url("/moved"));
    RunToEnd();
    Start(Server.Url("/empty"));
    RunToEnd();
    Start("http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/");
    RunToEnd();
    EXPECT_THAT(Seen, ElementsAre("done 429 Too Many Requests", "empty 456 Quota Exceeded", "error 0 "));
    EXPECT_EQ(Grabber->CurrentRequest(), nullptr);
}

TEST_F(GrabberFaultTest, AnswerOverTheLimitIsCutOffAndReported)
{
    const std::string Page = Body(5000);
    struct TCase
    {
        const char* Name;
        TLoopbackResponse Response;
    };
    const TCase Cases[] = {
        {"announced", TLoopbackResponse::Ok(Page)},
        {"without a length", TLoopbackResponse::Ok(Page, false)},
    };
    Grabber->MaxAnswerSize = 4096;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (TOutputMode Mode : {omFile, omStream}) {
            Log.clear();
            Contents.clear();
            std::remove("lastquery1.html");
            Grabber->OutputMode = Mode;
            Server.SetResponse("/big", C.Response);
            Start(Server.Url("/big"));
            RunToEnd();
            EXPECT_EQ(End(), "error The answer is larger than 4096 bytes; it was cut off.");
            EXPECT_THAT(Contents, IsEmpty());
            EXPECT_FALSE(FileExists("lastquery1.html"));
            ExpectNothingLeftRunning();
        }
    }
    // An answer of exactly the limit is whole.
    Log.clear();
    Grabber->OutputMode = omFile;
    Server.SetResponse("/big", TLoopbackResponse::Ok(Page.substr(0, 4096)));
    Start(Server.Url("/big"));
    RunToEnd();
    EXPECT_EQ(End(), "done 4096");
}

TEST_F(GrabberFaultTest, SixtyFiveMebibyteAnswerIsCutOffAtTheDefaultLimit)
{
    ASSERT_EQ(Grabber->MaxAnswerSize, std::size_t(64) << 20);
    Server.SetResponse("/huge", TLoopbackResponse::Generated(std::size_t(65) << 20));
    Grabber->OnProgress = nullptr;
    Start(Server.Url("/huge"));
    RunToEnd();
    EXPECT_EQ(End(), "error The answer is larger than 64 MiB; it was cut off.");
    EXPECT_FALSE(FileExists("lastquery1.html"));
    ExpectNothingLeftRunning();
}

// A dict:// address asks a DICT server (a real dictd started here): the body is the server's raw
// answer, status lines and all. A server that is not there is the usual connect error, and an
// HTTP answer cannot redirect a request to a dict:// address.
TEST_F(GrabberTest, AsksADictServerButFollowsNoRedirectToOne)
{
    if (!TDictServer::Installed())
        GTEST_SKIP() << "dictd is not installed (make deps)";
    TDictServer Dictd;
    std::string Error;
    ASSERT_TRUE(Dictd.Start({{"fd-eng-deu", "_____\n\nhouse\nhouse\nHaus <neut>\n"}}, false, Error)) << Error;
    Grabber->OutputMode = omStream;
    Start(Dictd.Address() + "/d:house:fd-eng-deu");
    RunToEnd();
    ASSERT_EQ(Contents.size(), 1u) << ::testing::PrintToString(Log);
    EXPECT_EQ(Contents[0].compare(0, 4, "220 "), 0) << Contents[0];
    EXPECT_NE(Contents[0].find("\r\n151 \"house\" fd-eng-deu \"fd-eng-deu\"\r\nhouse\r\nHaus <neut>\r\n.\r\n250 ok"),
              std::string::npos)
        << Contents[0];
    EXPECT_THAT(Only("error"), ElementsAre());
    EXPECT_THAT(Only("sent"), ElementsAre("sent"));

    Log.clear();
    Contents.clear();
    Server.SetResponse("/to-dict", TLoopbackResponse::Redirect(Dictd.Address() + "/d:house:fd-eng-deu"));
    Start(Server.Url("/to-dict"));
    RunToEnd();
    EXPECT_THAT(Only("error"), ElementsAre("error Unable to connect"));
    EXPECT_TRUE(Contents.empty());

    Log.clear();
    Start("dict://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/d:house:fd-eng-deu");
    RunToEnd();
    EXPECT_THAT(Only("error"), ElementsAre("error Unable to connect"));
}
