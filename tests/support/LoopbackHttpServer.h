#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A scripted HTTP server on 127.0.0.1 for network tests. It listens on an ephemeral port from
// construction on, serves every connection on a thread of its own (so a stalled answer does not
// hold up the others), answers one request per connection and then closes it.
//
//   TLoopbackHttpServer Server;
//   Server.SetResponse("/page", TLoopbackResponse::Ok(std::string(1200, 'x')));
//   Grabber.Url = Server.Url("/page");          // "http://127.0.0.1:<port>/page"
//   ...
//   ASSERT_EQ(Server.RequestCount(), 1u);
//   EXPECT_EQ(Server.Requests()[0].RequestLine, "GET /page HTTP/1.0");
//
// Responses are looked up by the request target as received (query included); when no response
// is set for it, by its path without the query; otherwise the answer is 404 "Not found".
// Stalled connections are held until ReleaseStalls() or the server's destruction, which closes
// them; destruction returns only after every connection thread has ended. A connection whose
// first byte is not an upper-case letter (a TLS hello, for one) gets "400 Bad Request" at once
// and is not recorded. A connection that ends with a reset lingers for a moment first, so that
// the bytes sent before it reach the client's side ahead of the reset.

enum class TLoopbackAction
{
    Respond,      // headers and the whole body, then close
    StallSilent,  // read the request, send nothing, hold the connection
    StallMidBody, // headers and the first StopAfter body bytes, then hold the connection
    CutBody,      // headers and the first StopAfter body bytes, then close
    ResetBody,    // headers and the first StopAfter body bytes, then a TCP reset instead of a close
    Raw,          // Body exactly as given (no status line or headers of the server's own), then close
    RawStall,     // Body exactly as given, then hold the connection
};

struct TLoopbackResponse
{
    int Status = 200;
    std::string Reason = "OK";
    // Sent after the status line, in this order, before Content-Length.
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    // Whether "Content-Length: <Body.size()>" is sent (the full size also for a cut body).
    bool SendContentLength = true;
    // When not zero, the body is GeneratedSize bytes in all: Body, then the repeating pattern
    // "a".."z" made while it is sent (so that a huge answer costs the server no memory), then
    // GeneratedTail.
    std::size_t GeneratedSize = 0;
    std::string GeneratedTail;
    TLoopbackAction Action = TLoopbackAction::Respond;
    std::size_t StopAfter = 0;
    // When RequireUser is not empty, a request without "Authorization: Basic" for exactly these
    // credentials gets 401 with WWW-Authenticate: Basic realm="loopback" and ChallengeBody.
    std::string RequireUser;
    std::string RequirePassword;
    static constexpr const char* ChallengeBody = "Authorization required";
    // When not empty, the body is these pieces in order (Body is not sent), each sent on its own
    // PieceDelay after the one before, the way a language model's answer streams in. Then, by
    // Action: Respond closes, StallMidBody holds the connection (a stream that goes quiet),
    // ResetBody resets it (a dropped connection). A client that closes its side meanwhile is
    // counted (TLoopbackHttpServer::ClientCloses) and sent nothing more.
    std::vector<std::string> Pieces;
    std::chrono::milliseconds PieceDelay{0};

    static TLoopbackResponse Ok(std::string Body, bool SendContentLength = true);
    static TLoopbackResponse Redirect(std::string Location, int Status = 302);
    static TLoopbackResponse StallSilent();
    static TLoopbackResponse StallMidBody(std::string Body, std::size_t StopAfter);
    static TLoopbackResponse CutBody(std::string Body, std::size_t StopAfter);
    static TLoopbackResponse ResetBody(std::string Body, std::size_t StopAfter);
    // Bytes sent as the whole answer: for malformed status lines and headers.
    static TLoopbackResponse Raw(std::string Bytes);
    static TLoopbackResponse RawStall(std::string Bytes);
    static TLoopbackResponse Generated(std::size_t Size);
    // A JSON answer of Size bytes with the short translation "Ciao" at "/t" and the pattern in a
    // member beside it: {"t":"Ciao","pad":"abc...z..."}.
    static TLoopbackResponse GeneratedJson(std::size_t Size);
    // A streamed answer of ContentType, without Content-Length.
    static TLoopbackResponse Streamed(std::vector<std::string> Pieces, std::chrono::milliseconds Delay,
                                      const std::string& ContentType,
                                      TLoopbackAction After = TLoopbackAction::Respond);
};

// One request as received.
struct TLoopbackRequest
{
    std::string RequestLine; // e.g. "GET /a?b HTTP/1.0", without the line end
    std::string Method;
    std::string Target;      // e.g. "/a?b", exactly as sent
    std::string Version;     // e.g. "HTTP/1.0"
    std::vector<std::pair<std::string, std::string>> Headers; // in order, values trimmed
    std::string Body;        // the Content-Length bytes after the headers

    // The value of the first header with this name (any case), empty when there is none.
    std::string Header(const std::string& Name) const;
    bool HasHeader(const std::string& Name) const;
};

class TLoopbackHttpServer
{
public:
    TLoopbackHttpServer() : TLoopbackHttpServer(0) {}
    // Listens on that port of 127.0.0.1 (0: an ephemeral one); throws std::runtime_error when it
    // is taken.
    explicit TLoopbackHttpServer(int Port);
    ~TLoopbackHttpServer();
    TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
    TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

    int Port() const { return FPort; }
    // "http://127.0.0.1:<port>" + Path (Path should start with "/").
    std::string Url(const std::string& Path) const;

    void SetResponse(const std::string& Target, TLoopbackResponse Response);

    // Every request received so far, in order of arrival (copy).
    std::vector<TLoopbackRequest> Requests() const;
    std::size_t RequestCount() const;
    // Forgets the requests received so far, for long runs that do not look at them.
    void ClearRequests();
    // Waits until at least Count requests have arrived; false on time-out.
    bool WaitForRequests(std::size_t Count, std::chrono::milliseconds Timeout);
    // Waits until at least Count connections are being held by a stall; false on time-out.
    bool WaitForStalls(std::size_t Count, std::chrono::milliseconds Timeout);
    std::size_t StalledCount() const;
    // Closes every connection held by a stall now; a later stall holds its connection again.
    void ReleaseStalls();

    // How many clients closed their side while a streamed answer (Pieces) was being sent or held.
    std::size_t ClientCloses() const;
    bool WaitForClientCloses(std::size_t Count, std::chrono::milliseconds Timeout);
    // When each piece of the latest streamed answer went out (steady clock), for measuring how
    // soon the program shows what was sent.
    std::vector<std::chrono::steady_clock::time_point> PieceSendTimes() const;

    // A port on 127.0.0.1 with nothing listening on it (connections are refused).
    static int UnusedPort();

    // Keeps every request of the test process on this machine: loopback addresses go straight to
    // their server, whatever the environment's proxy says, and any other address goes to a
    // proxy port on 127.0.0.1 where nothing listens, so it fails at once.
    static void KeepRequestsOnLoopback();

private:
    void AcceptLoop();
    void Serve(int Socket);
    bool ReadRequest(int Socket, TLoopbackRequest& Request, bool& Garbled);
    TLoopbackResponse Lookup(const std::string& Target) const;
    void Hold();
    // Sends a streamed answer's pieces and ends it as its Action says.
    void SendPieces(int Socket, const TLoopbackResponse& Response);
    // Waits For (or, with a zero For, until released or stopping), watching Socket; false when
    // the client closed its side, which is then counted.
    bool WatchClient(int Socket, std::chrono::milliseconds For);
    // Joins the connection threads that have ended; call with FLock held.
    void JoinFinishedConnections();

    int FListen = -1;
    int FWakePipe[2] = {-1, -1};
    int FPort = 0;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FStopping = false;
    unsigned FReleases = 0; // how many times ReleaseStalls ran
    std::size_t FStalled = 0;
    std::size_t FClientCloses = 0;
    std::vector<std::chrono::steady_clock::time_point> FPieceSendTimes;
    std::map<std::string, TLoopbackResponse> FResponses;
    std::vector<TLoopbackRequest> FRequests;
    std::vector<std::thread> FConnections;
    std::vector<std::thread::id> FFinished; // connection threads that have served their client
    std::thread FAcceptThread;
};
