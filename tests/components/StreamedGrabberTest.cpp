/*
 * Runs a TMultiHttpGrabber in streamed POST mode against a local loopback server, with its
 * callbacks pumped through a TPumpDispatcher on the test thread. The fixture wires OnBodyPiece and
 * OnStreamEnd to record the pieces, the status, the end count and error, and two time stamps. The
 * whole-download callbacks only bump OtherEvents, which must stay zero. Each test sets the
 * server's response and the grabber's Url, then calls Run, which starts download 7 and pumps until
 * the grabber stops working.
 */
#include "MultiHttpGrabber.h"

#include "LoopbackHttpServer.h"
#include "PumpDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Streamed downloads against a stand-in that answers as language-model servers do: the pieces
// reach the GUI thread as they arrive, the download ends once, and a stop closes the connection.

using namespace std::chrono_literals;

namespace
{

class StreamedGrabberTest : public ::testing::Test
{
protected:
    // Called once before the suite's first test, ahead of any fixture's server.
    static void SetUpTestSuite() { TLoopbackHttpServer::KeepRequestsOnLoopback(); }

    StreamedGrabberTest()
    {
        Grabber = std::make_unique<TMultiHttpGrabber>(Dispatcher);
        Grabber->Streamed = true;
        Grabber->Method = "POST";
        Grabber->PostData = "{}";
        // User data 7 matches the value Run passes to Download. The status is read from the
        // request in flight at each piece, and OnPiece lets a test act from inside the handler, as
        // the stop test does.
        Grabber->OnBodyPiece = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Piece) {
            EXPECT_EQ(UserData, 7);
            ASSERT_NE(Sender->CurrentRequest(), nullptr);
            Status = Sender->CurrentRequest()->StatusCode;
            if (Pieces.empty())
                FirstPiece = std::chrono::steady_clock::now();
            Pieces.push_back(Piece);
            if (OnPiece)
                OnPiece();
        };
        // Ends are counted rather than flagged, so a second end shows up as Ends == 2; an empty
        // Error means a clean end.
        Grabber->OnStreamEnd = [this](TMultiHttpGrabber*, int32_t UserData, const std::string& Error) {
            EXPECT_EQ(UserData, 7);
            ++Ends;
            EndError = Error;
            EndedAt = std::chrono::steady_clock::now();
        };
        // The other ends belong to whole downloads.
        Grabber->OnError = [this](TMultiHttpGrabber*, int32_t, const std::string&, const std::string&) { ++OtherEvents; };
        Grabber->OnDoneStream = [this](TMultiHttpGrabber*, int32_t, std::string&, int32_t, const std::string&) {
            ++OtherEvents;
        };
        Grabber->OnProgress = [this](TMultiHttpGrabber*, int32_t, int32_t, int32_t, const std::string&, bool&) {
            ++OtherEvents;
        };
    }

    // Returns false when Timeout passes with the grabber still working; each piece and end handler
    // runs inside PumpUntil.
    bool Run(std::chrono::milliseconds Timeout = 10s)
    {
        Grabber->Download(7);
        return Dispatcher->PumpUntil([&] { return !Grabber->Working(); }, Timeout);
    }

    std::string Joined() const
    {
        std::string All;
        for (const std::string& Piece : Pieces)
            All += Piece;
        return All;
    }

    TLoopbackHttpServer Server;
    std::shared_ptr<TPumpDispatcher> Dispatcher = std::make_shared<TPumpDispatcher>();
    std::unique_ptr<TMultiHttpGrabber> Grabber;
    std::vector<std::string> Pieces;
    std::function<void()> OnPiece;
    int Status = 0;
    int Ends = 0;
    int OtherEvents = 0;
    std::string EndError;
    std::chrono::steady_clock::time_point FirstPiece, EndedAt;
};

// Server-sent-event text split at awkward places: inside a JSON string, and between the two bytes
// \xC3 and \xAD of one character, which must join back unchanged.
const std::vector<std::string> Stream = {
    "data: {\"choices\":[{\"delta\":{\"content\":\"Bue", "nos\"}}]}\n\ndata: {\"choices\":[{\"delta\":{\"content\":\" d\xC3",
    "\xAD" "as\"}}]}\n\n", "data: [DONE]\n\n"};

std::string All(const std::vector<std::string>& Pieces)
{
    std::string Joined;
    for (const std::string& Piece : Pieces)
        Joined += Piece;
    return Joined;
}

} // namespace

TEST_F(StreamedGrabberTest, EveryShapeArrivesWholeAndEndsOnce)
{
    struct TShape
    {
        const char* Name;
        TLoopbackResponse Response;
        std::string Received;
        std::string Error; // "*": any failure text
    };
    TLoopbackResponse Whole = TLoopbackResponse::Ok(All(Stream));
    TLoopbackResponse Refused = TLoopbackResponse::Ok(R"({"error":"model 'x' not found"})");
    Refused.Status = 404;
    Refused.Reason = "Not Found";
    // The 404 body still arrives as pieces and ends with no error. Only a dropped connection ends
    // with an unspecified message, and both silent shapes end with the text for the 400 ms idle
    // time set below.
    const std::vector<TShape> Shapes = {
        {"whole, with a length", Whole, All(Stream), ""},
        {"streamed, split inside strings and a character",
         TLoopbackResponse::Streamed(Stream, 20ms, "text/event-stream"), All(Stream), ""},
        {"an error line in the middle",
         TLoopbackResponse::Streamed({"{\"message\":{\"content\":\"a\"}}\n", "{\"error\":\"boom\"}\n"}, 20ms,
                                     "application/x-ndjson"),
         "{\"message\":{\"content\":\"a\"}}\n{\"error\":\"boom\"}\n", ""},
        {"[DONE] missing", TLoopbackResponse::Streamed({Stream[0], Stream[1]}, 0ms, "text/event-stream"),
         Stream[0] + Stream[1], ""},
        {"an error status", Refused, R"({"error":"model 'x' not found"})", ""},
        {"the connection dropped",
         TLoopbackResponse::Streamed({Stream[0], Stream[1]}, 10ms, "text/event-stream", TLoopbackAction::ResetBody),
         Stream[0] + Stream[1], "*"},
        {"silent after a start",
         TLoopbackResponse::Streamed({Stream[0]}, 0ms, "text/event-stream", TLoopbackAction::StallMidBody), Stream[0],
         TMultiHttpGrabber::SilenceText(400)},
        {"silent from the start", TLoopbackResponse::StallSilent(), "", TMultiHttpGrabber::SilenceText(400)},
    };
    Grabber->IdleTimeout = 400;
    for (const TShape& Shape : Shapes) {
        SCOPED_TRACE(Shape.Name);
        Pieces.clear();
        Ends = 0;
        // Reset to "-" rather than empty, so a shape whose end never comes leaves a value that no
        // expectation accepts.
        EndError = "-";
        Server.SetResponse("/chat", Shape.Response);
        Grabber->Url = Server.Url("/chat");
        ASSERT_TRUE(Run());
        // The stalled responses are released only after the grabber has given up on them, before
        // the next shape reuses the path.
        Server.ReleaseStalls();
        EXPECT_EQ(Joined(), Shape.Received);
        EXPECT_EQ(Ends, 1);
        if (Shape.Error == "*") {
            EXPECT_FALSE(EndError.empty());
        } else {
            EXPECT_EQ(EndError, Shape.Error);
        }
        // The status is recorded only inside a piece handler, so shapes with no pieces leave
        // nothing to compare.
        if (!Pieces.empty()) {
            EXPECT_EQ(Status, Shape.Response.Status);
        }
    }
    EXPECT_EQ(OtherEvents, 0);
}

TEST_F(StreamedGrabberTest, PiecesComeAsTheServiceSendsThem)
{
    // Three pieces 300 ms apart: the first is in hand long before the last is sent.
    Server.SetResponse("/chat", TLoopbackResponse::Streamed({"one ", "two ", "three"}, 300ms, "text/event-stream"));
    Grabber->Url = Server.Url("/chat");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Joined(), "one two three");
    // A lower bound, so a sent piece may reach the handler in more than one call.
    EXPECT_GE(Pieces.size(), 3u);
    // The last piece leaves 600 ms after the first, so requiring at least 500 ms between the first
    // piece and the end leaves room for timer slack while still ruling out an answer delivered all
    // at once.
    EXPECT_GE(EndedAt - FirstPiece, 500ms);
    EXPECT_EQ(EndError, "");
}

TEST_F(StreamedGrabberTest, TheWholeAnswerMayTakeLongerThanTheIdleTime)
{
    // Gaps of 250 ms stay under the 400 ms idle time while the five pieces take about a second in
    // all, so the limit applies to each silence and not to the whole answer.
    Grabber->IdleTimeout = 400;
    Server.SetResponse("/chat", TLoopbackResponse::Streamed({"a", "b", "c", "d", "e"}, 250ms, "text/event-stream"));
    Grabber->Url = Server.Url("/chat");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Joined(), "abcde");
    EXPECT_EQ(EndError, "");
}

TEST_F(StreamedGrabberTest, AStopClosesTheConnectionAtOnceAndEndsNothing)
{
    // The second piece would come 5 s after the first, so finishing within 3 s, and under 2 s by
    // the clock, shows the stop did not wait for it.
    Server.SetResponse("/chat", TLoopbackResponse::Streamed({"first", "second"}, 5s, "text/event-stream"));
    Grabber->Url = Server.Url("/chat");
    // Stopped from inside its own piece handler, the way a reader that saw the end does.
    OnPiece = [this] { EXPECT_TRUE(Grabber->Stop(7)); };
    const auto Start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run(3s));
    EXPECT_TRUE(Server.WaitForClientCloses(1, 2s));
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 2s);
    EXPECT_EQ(Joined(), "first");
    // A stop fires no OnStreamEnd, and a second Stop of the same download returns false.
    EXPECT_EQ(Ends, 0);
    EXPECT_FALSE(Grabber->Stop(7));

    // Stopped from outside while the service is quiet; another download goes on.
    OnPiece = nullptr;
    Pieces.clear();
    Server.SetResponse("/quiet", TLoopbackResponse::Streamed({"x"}, 0ms, "text/event-stream", TLoopbackAction::StallMidBody));
    Grabber->Url = Server.Url("/quiet");
    Grabber->Download(7);
    ASSERT_TRUE(Dispatcher->PumpUntil([&] { return !Pieces.empty(); }, 5s));
    EXPECT_TRUE(Grabber->Stop(7));
    EXPECT_TRUE(Dispatcher->PumpUntil([&] { return !Grabber->Working(); }, 2s));
    // The server's count is cumulative: the close from the first part plus this one makes 2.
    EXPECT_TRUE(Server.WaitForClientCloses(2, 2s));
    EXPECT_EQ(Ends, 0);
}

TEST_F(StreamedGrabberTest, TheSizeCapCountsTheStreamedBytes)
{
    // 60 bytes fit under 100, but 60 more would make 120, so the whole 'b' piece is withheld and
    // 'c' never arrives; the end carries the cut-off message.
    Grabber->MaxAnswerSize = 100;
    Server.SetResponse("/chat", TLoopbackResponse::Streamed({std::string(60, 'a'), std::string(60, 'b'), "c"}, 50ms,
                                                            "text/event-stream"));
    Grabber->Url = Server.Url("/chat");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Joined(), std::string(60, 'a'));
    EXPECT_EQ(EndError, "The answer is larger than 100 bytes; it was cut off.");
}

TEST_F(StreamedGrabberTest, NothingListeningEndsWithUnableToConnect)
{
    // UnusedPort gives a loopback port with no listener; a failed connect still ends the stream
    // exactly once, with no pieces.
    Grabber->Url = "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/chat";
    ASSERT_TRUE(Run());
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(EndError, TMultiHttpGrabber::UnableToConnect);
    EXPECT_TRUE(Pieces.empty());
}

TEST(SilenceTextTest, SaysHowLongTheServiceWasQuiet)
{
    // A whole number of seconds is given in seconds, singular for one; 400 is not a whole second
    // and stays in milliseconds.
    EXPECT_EQ(TMultiHttpGrabber::SilenceText(60000), "The service sent nothing for 60 seconds.");
    EXPECT_EQ(TMultiHttpGrabber::SilenceText(1000), "The service sent nothing for 1 second.");
    EXPECT_EQ(TMultiHttpGrabber::SilenceText(400), "The service sent nothing for 400 milliseconds.");
}
