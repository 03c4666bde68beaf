#include "LoopbackHttpServer.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace
{

// A request head larger than this is not something our clients send; give up on it.
constexpr std::size_t MaxRequestHead = 64 * 1024;
// A client that sends no complete request head within this time is dropped.
constexpr int RequestHeadTimeoutMs = 10000;

// Standard Base64 with '=' padding, used to build the expected Basic credentials. Each 3 bytes
// become 4 digits and a tail of 1 or 2 bytes is padded, so 5 bytes give 4 digits, then 3 digits
// and one '='.
std::string Base64(const std::string& Bytes)
{
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Out;
    std::size_t I = 0;
    for (; I + 2 < Bytes.size(); I += 3) {
        unsigned V = (unsigned char)Bytes[I] << 16 | (unsigned char)Bytes[I + 1] << 8 | (unsigned char)Bytes[I + 2];
        Out += Digits[V >> 18 & 63];
        Out += Digits[V >> 12 & 63];
        Out += Digits[V >> 6 & 63];
        Out += Digits[V & 63];
    }
    if (I + 1 == Bytes.size()) {
        unsigned V = (unsigned char)Bytes[I] << 16;
        Out += Digits[V >> 18 & 63];
        Out += Digits[V >> 12 & 63];
        Out += "==";
    } else if (I + 2 == Bytes.size()) {
        unsigned V = (unsigned char)Bytes[I] << 16 | (unsigned char)Bytes[I + 1] << 8;
        Out += Digits[V >> 18 & 63];
        Out += Digits[V >> 12 & 63];
        Out += Digits[V >> 6 & 63];
        Out += '=';
    }
    return Out;
}

// Only ASCII letters change, so header names compare without regard to case.
std::string Lower(std::string Text)
{
    for (char& C : Text)
        C = (char)std::tolower((unsigned char)C);
    return Text;
}

// Strips spaces and tabs at both ends; a value of blanks only yields an empty string.
std::string Trim(const std::string& Text)
{
    std::size_t B = Text.find_first_not_of(" \t");
    if (B == std::string::npos)
        return {};
    std::size_t E = Text.find_last_not_of(" \t");
    return Text.substr(B, E - B + 1);
}

void SendAll(int Socket, const std::string& Bytes);

// Sends Size bytes of the pattern "a".."z" in pieces, never holding more than one piece.
void SendGenerated(int Socket, std::size_t Size)
{
    // 26 * 2521 = 65546 bytes, a whole number of alphabets, so every piece starts at 'a'. For Size
    // 100000 a full piece goes out, then 34454 bytes of the next.
    std::string Piece(26 * 2521, ' ');
    for (std::size_t I = 0; I < Piece.size(); ++I)
        Piece[I] = (char)('a' + I % 26);
    for (std::size_t Sent = 0; Sent < Size;) {
        // Whole rounds of the alphabet per piece keep the pattern running across pieces.
        const std::size_t N = std::min(Piece.size(), Size - Sent);
        SendAll(Socket, N == Piece.size() ? Piece : Piece.substr(0, N));
        Sent += N;
    }
}

// Loops over short writes. MSG_NOSIGNAL makes a peer that has gone away give an error rather than
// SIGPIPE, which would end the test process.
void SendAll(int Socket, const std::string& Bytes)
{
    std::size_t Sent = 0;
    while (Sent < Bytes.size()) {
        ssize_t N = ::send(Socket, Bytes.data() + Sent, Bytes.size() - Sent, MSG_NOSIGNAL);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            return; // the client went away; nothing more to do for it
        Sent += (std::size_t)N;
    }
}

} // namespace

TLoopbackResponse TLoopbackResponse::Ok(std::string Body, bool SendContentLength)
{
    TLoopbackResponse R;
    R.Body = std::move(Body);
    R.SendContentLength = SendContentLength;
    return R;
}

TLoopbackResponse TLoopbackResponse::Redirect(std::string Location, int Status)
{
    TLoopbackResponse R;
    R.Status = Status;
    // Any status other than 301 gets the reason "Found", whatever its number.
    R.Reason = Status == 301 ? "Moved Permanently" : "Found";
    R.Headers.emplace_back("Location", std::move(Location));
    return R;
}

// The connection gets no answer at all; Serve holds it until ReleaseStalls or shut-down.
TLoopbackResponse TLoopbackResponse::StallSilent()
{
    TLoopbackResponse R;
    R.Action = TLoopbackAction::StallSilent;
    return R;
}

// The first StopAfter bytes of Body are sent and the connection is then closed. A Content-Length,
// when sent, still announces the whole body.
TLoopbackResponse TLoopbackResponse::CutBody(std::string Body, std::size_t StopAfter)
{
    TLoopbackResponse R;
    R.Body = std::move(Body);
    R.Action = TLoopbackAction::CutBody;
    R.StopAfter = StopAfter;
    return R;
}

// Like CutBody, but after the partial body the connection stays open until released.
TLoopbackResponse TLoopbackResponse::StallMidBody(std::string Body, std::size_t StopAfter)
{
    TLoopbackResponse R = CutBody(std::move(Body), StopAfter);
    R.Action = TLoopbackAction::StallMidBody;
    return R;
}

// Like CutBody, but the connection ends with a reset instead of an orderly close.
TLoopbackResponse TLoopbackResponse::ResetBody(std::string Body, std::size_t StopAfter)
{
    TLoopbackResponse R = CutBody(std::move(Body), StopAfter);
    R.Action = TLoopbackAction::ResetBody;
    return R;
}

// Bytes go out exactly as given, without a status line or headers, so tests can send malformed
// replies.
TLoopbackResponse TLoopbackResponse::Raw(std::string Bytes)
{
    TLoopbackResponse R;
    R.Body = std::move(Bytes);
    R.Action = TLoopbackAction::Raw;
    return R;
}

TLoopbackResponse TLoopbackResponse::RawStall(std::string Bytes)
{
    TLoopbackResponse R = Raw(std::move(Bytes));
    R.Action = TLoopbackAction::RawStall;
    return R;
}

TLoopbackResponse TLoopbackResponse::Generated(std::size_t Size)
{
    TLoopbackResponse R;
    R.GeneratedSize = Size;
    return R;
}

// The body starts with a JSON prefix of 19 bytes, filler follows, and a 2-byte tail closes it.
// GeneratedJson(1000) sends 979 filler bytes, and GeneratedJson(10) grows to 21 bytes with no
// filler.
TLoopbackResponse TLoopbackResponse::GeneratedJson(std::size_t Size)
{
    TLoopbackResponse R = Generated(Size);
    R.Body = "{\"t\":\"Ciao\",\"pad\":\"";
    R.GeneratedTail = "\"}";
    return R;
}

// No Content-Length is sent, so the client finds the end of the body only at the close; After
// picks what happens once the last piece is out.
TLoopbackResponse TLoopbackResponse::Streamed(std::vector<std::string> Pieces, std::chrono::milliseconds Delay,
                                              const std::string& ContentType, TLoopbackAction After)
{
    TLoopbackResponse Response;
    Response.Headers.emplace_back("Content-Type", ContentType);
    Response.SendContentLength = false;
    Response.Pieces = std::move(Pieces);
    Response.PieceDelay = Delay;
    Response.Action = After;
    return Response;
}

// The first header whose name matches without regard to case wins. A missing header and an empty
// one both give "", which HasHeader tells apart.
std::string TLoopbackRequest::Header(const std::string& Name) const
{
    std::string Key = Lower(Name);
    for (const auto& H : Headers)
        if (Lower(H.first) == Key)
            return H.second;
    return {};
}

bool TLoopbackRequest::HasHeader(const std::string& Name) const
{
    std::string Key = Lower(Name);
    for (const auto& H : Headers)
        if (Lower(H.first) == Key)
            return true;
    return false;
}

// Port 0 lets the system choose a free port, which getsockname reads back into FPort. Any failure
// throws before the accept thread exists.
TLoopbackHttpServer::TLoopbackHttpServer(int Port)
{
    if (::pipe(FWakePipe) != 0)
        throw std::runtime_error("loopback server: pipe failed");
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FListen < 0)
        throw std::runtime_error("loopback server: socket failed");
    if (Port != 0) {
        // A fixed port is taken again right after the last stand-in on it, whose closed
        // connections may still wait out their time.
        int On = 1;
        ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &On, sizeof On);
    }
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Addr.sin_port = htons((uint16_t)Port);
    socklen_t Len = sizeof Addr;
    if (::bind(FListen, (sockaddr*)&Addr, sizeof Addr) != 0 || ::listen(FListen, 512) != 0
        || ::getsockname(FListen, (sockaddr*)&Addr, &Len) != 0) {
        ::close(FListen);
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    FPort = ntohs(Addr.sin_port);
    // Started last, once FListen and FPort are ready for it.
    FAcceptThread = std::thread([this] { AcceptLoop(); });
}

// Shut-down order matters: FStopping and notify_all end waits on FChanged, and the pipe byte ends
// polls. Only then are the threads joined, so none is left blocked.
TLoopbackHttpServer::~TLoopbackHttpServer()
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    char Byte = 1;
    // The pipe stays readable from now on, which wakes every poll of the server's threads.
    while (::write(FWakePipe[1], &Byte, 1) < 0 && errno == EINTR) {
    }
    FAcceptThread.join();
    // No new connection thread can start now: the accept loop has ended.
    for (std::thread& T : FConnections)
        T.join();
    ::close(FListen);
    ::close(FWakePipe[0]);
    ::close(FWakePipe[1]);
}

std::string TLoopbackHttpServer::Url(const std::string& Path) const
{
    return "http://127.0.0.1:" + std::to_string(FPort) + Path;
}

// A later call for the same target replaces the earlier reply; connections already being served
// keep the copy they looked up.
void TLoopbackHttpServer::SetResponse(const std::string& Target, TLoopbackResponse Response)
{
    std::lock_guard<std::mutex> Guard(FLock);
    FResponses[Target] = std::move(Response);
}

std::vector<TLoopbackRequest> TLoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FRequests;
}

std::size_t TLoopbackHttpServer::RequestCount() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FRequests.size();
}

// True as soon as Count requests in total have been recorded, false when Timeout passes first.
// Counting starts from the last ClearRequests.
bool TLoopbackHttpServer::WaitForRequests(std::size_t Count, std::chrono::milliseconds Timeout)
{
    std::unique_lock<std::mutex> Guard(FLock);
    return FChanged.wait_for(Guard, Timeout, [&] { return FRequests.size() >= Count; });
}

bool TLoopbackHttpServer::WaitForStalls(std::size_t Count, std::chrono::milliseconds Timeout)
{
    std::unique_lock<std::mutex> Guard(FLock);
    return FChanged.wait_for(Guard, Timeout, [&] { return FStalled >= Count; });
}

std::size_t TLoopbackHttpServer::StalledCount() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FStalled;
}

// Each holder records FReleases when it begins and waits for that value to change. One call frees
// every stall current at that moment, and stalls that begin later wait for the next call.
void TLoopbackHttpServer::ReleaseStalls()
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        ++FReleases;
    }
    FChanged.notify_all();
}

// Proxies point at a port where nothing listens, so a request that would leave this machine
// through a proxy fails at once. Loopback hosts are exempt through no_proxy and still reach the
// server directly.
void TLoopbackHttpServer::KeepRequestsOnLoopback()
{
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(UnusedPort());
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        setenv(name, nowhere.c_str(), 1);
    for (const char* name : {"no_proxy", "NO_PROXY"})
        setenv(name, "127.0.0.1,localhost", 1);
}

int TLoopbackHttpServer::UnusedPort()
{
    int S = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Len = sizeof Addr;
    if (S < 0 || ::bind(S, (sockaddr*)&Addr, sizeof Addr) != 0 || ::getsockname(S, (sockaddr*)&Addr, &Len) != 0)
        throw std::runtime_error("loopback server: cannot find a free port");
    // Bound but not listening: nothing accepts on it, and closing it frees the port again.
    ::close(S);
    return ntohs(Addr.sin_port);
}

// Must be called with FLock held. A thread records its id as its last step under FLock, so the
// join only waits for the thread to exit.
void TLoopbackHttpServer::JoinFinishedConnections()
{
    // A thread that is not joined keeps its stack: a long run of connections would pile them up.
    for (std::thread::id Id : FFinished)
        for (auto It = FConnections.begin(); It != FConnections.end(); ++It)
            if (It->get_id() == Id) {
                It->join();
                FConnections.erase(It);
                break;
            }
    FFinished.clear();
}

void TLoopbackHttpServer::ClearRequests()
{
    std::lock_guard<std::mutex> Guard(FLock);
    FRequests.clear();
    FRequests.shrink_to_fit();
}

// Runs until the wake pipe turns readable or poll fails for a reason other than a signal; failed
// accepts are skipped.
void TLoopbackHttpServer::AcceptLoop()
{
    for (;;) {
        pollfd Fds[2] = {{FListen, POLLIN, 0}, {FWakePipe[0], POLLIN, 0}};
        int N = ::poll(Fds, 2, -1);
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0 || Fds[1].revents != 0)
            return;
        int Socket = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (Socket < 0)
            continue;
        // Joining finished threads before each new connection keeps FConnections about as long as
        // the number of open connections.
        std::lock_guard<std::mutex> Guard(FLock);
        JoinFinishedConnections();
        FConnections.emplace_back([this, Socket] {
            Serve(Socket);
            std::lock_guard<std::mutex> Done(FLock);
            FFinished.push_back(std::this_thread::get_id());
        });
    }
}

// Returns false when the head is too long, the peer closes, the deadline passes or the server
// stops. Garbled is set only when the first byte is not an upper-case letter.
bool TLoopbackHttpServer::ReadRequest(int Socket, TLoopbackRequest& Request, bool& Garbled)
{
    // One deadline covers both head and body, 10 s in total.
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RequestHeadTimeoutMs);
    // Appends what the client sends next to Into; false on time-out, close, error or shut-down.
    auto ReadMore = [&](std::string& Into) {
        for (;;) {
            auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
            if (Left.count() <= 0)
                return false;
            pollfd Fds[2] = {{Socket, POLLIN, 0}, {FWakePipe[0], POLLIN, 0}};
            int N = ::poll(Fds, 2, (int)Left.count());
            if (N < 0 && errno == EINTR)
                continue;
            if (N <= 0 || Fds[1].revents != 0)
                return false;
            char Buffer[4096];
            ssize_t Got = ::recv(Socket, Buffer, sizeof Buffer, 0);
            if (Got < 0 && errno == EINTR)
                continue;
            if (Got <= 0)
                return false;
            Into.append(Buffer, (std::size_t)Got);
            return true;
        }
    };
    std::string Head;
    // ReadMore appends at least one byte before returning true, so Head[0] always exists when it
    // is checked below.
    while (Head.find("\r\n\r\n") == std::string::npos) {
        if (Head.size() > MaxRequestHead || !ReadMore(Head))
            return false;
        // Not HTTP at all (a TLS hello, say): answer it as such at once.
        if (!std::isupper((unsigned char)Head[0])) {
            Garbled = true;
            return false;
        }
    }
    // Bytes read past the blank line already belong to the body.
    std::string Rest = Head.substr(Head.find("\r\n\r\n") + 4);
    Head.resize(Head.find("\r\n\r\n"));

    std::size_t LineEnd = Head.find("\r\n");
    Request.RequestLine = Head.substr(0, LineEnd);
    // The target lies between the first and the last space: "GET /a b HTTP/1.1" gives "/a b". With
    // a single space both positions are equal and Method, Target and Version stay empty.
    std::size_t Sp1 = Request.RequestLine.find(' ');
    std::size_t Sp2 = Request.RequestLine.rfind(' ');
    if (Sp1 != std::string::npos && Sp2 > Sp1) {
        Request.Method = Request.RequestLine.substr(0, Sp1);
        Request.Target = Request.RequestLine.substr(Sp1 + 1, Sp2 - Sp1 - 1);
        Request.Version = Request.RequestLine.substr(Sp2 + 1);
    }
    // Header names keep their case and values are trimmed; lines without a colon are dropped.
    while (LineEnd != std::string::npos) {
        std::size_t Start = LineEnd + 2;
        LineEnd = Head.find("\r\n", Start);
        std::string Line = Head.substr(Start, LineEnd == std::string::npos ? std::string::npos : LineEnd - Start);
        std::size_t Colon = Line.find(':');
        if (Colon != std::string::npos)
            Request.Headers.emplace_back(Line.substr(0, Colon), Trim(Line.substr(Colon + 1)));
    }
    // Without Content-Length strtoul reads "" and gives 0, so no body is read; bytes beyond Wanted
    // are discarded.
    const std::size_t Wanted = std::strtoul(Request.Header("Content-Length").c_str(), nullptr, 10);
    while (Rest.size() < Wanted)
        if (!ReadMore(Rest))
            return false;
    Request.Body = Rest.substr(0, Wanted);
    return true;
}

// Caller holds FLock. The exact target is tried first, then the target without its query, so
// "/t?q=x" falls back to the reply set for "/t".
TLoopbackResponse TLoopbackHttpServer::Lookup(const std::string& Target) const
{
    auto It = FResponses.find(Target);
    if (It == FResponses.end())
        It = FResponses.find(Target.substr(0, Target.find('?')));
    if (It != FResponses.end())
        return It->second;
    TLoopbackResponse NotFound;
    NotFound.Status = 404;
    NotFound.Reason = "Not Found";
    NotFound.Body = "Not found";
    return NotFound;
}

std::vector<std::chrono::steady_clock::time_point> TLoopbackHttpServer::PieceSendTimes() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FPieceSendTimes;
}

std::size_t TLoopbackHttpServer::ClientCloses() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FClientCloses;
}

bool TLoopbackHttpServer::WaitForClientCloses(std::size_t Count, std::chrono::milliseconds Timeout)
{
    std::unique_lock<std::mutex> Guard(FLock);
    return FChanged.wait_for(Guard, Timeout, [&] { return FClientCloses >= Count; });
}

// With For at zero this is a stall that counts in FStalled and lasts until ReleaseStalls;
// otherwise it waits For. It returns false, and counts a client close, when the peer hangs up.
bool TLoopbackHttpServer::WatchClient(int Socket, std::chrono::milliseconds For)
{
    const bool UntilReleased = For.count() == 0;
    unsigned Release = 0;
    if (UntilReleased) {
        std::lock_guard<std::mutex> Guard(FLock);
        Release = FReleases;
        ++FStalled;
    }
    FChanged.notify_all();
    const auto Deadline = std::chrono::steady_clock::now() + For;
    bool Open = true;
    for (;;) {
        {
            std::lock_guard<std::mutex> Guard(FLock);
            if (FStopping || (UntilReleased && FReleases != Release))
                break;
        }
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
        if (!UntilReleased && Left.count() <= 0)
            break;
        pollfd Fds[2] = {{Socket, POLLIN | POLLRDHUP, 0}, {FWakePipe[0], POLLIN, 0}};
        // Slices of at most 50 ms let FStopping and FReleases, which nothing here waits on, be
        // checked again often.
        const int Slice = UntilReleased ? 50 : (int)std::min<long long>(50, Left.count());
        if (::poll(Fds, 2, Slice) > 0 && Fds[0].revents != 0) {
            char Byte;
            // Data from a live client takes one byte and the watch goes on; 0 or an error means
            // the client closed.
            if (::recv(Socket, &Byte, 1, MSG_DONTWAIT) <= 0) {
                Open = false;
                break;
            }
        }
    }
    {
        std::lock_guard<std::mutex> Guard(FLock);
        if (UntilReleased)
            --FStalled;
        if (!Open)
            ++FClientCloses;
    }
    FChanged.notify_all();
    return Open;
}

// Between pieces the delay is spent watching the socket, so a client that hangs up ends the stream
// early and is counted. FPieceSendTimes holds the times of the latest stream only.
void TLoopbackHttpServer::SendPieces(int Socket, const TLoopbackResponse& Response)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FPieceSendTimes.clear();
    }
    for (std::size_t I = 0; I < Response.Pieces.size(); ++I) {
        if (I > 0 && Response.PieceDelay.count() > 0 && !WatchClient(Socket, Response.PieceDelay))
            return;
        // Taken just before the send: the piece is on its way from here.
        const auto Now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> Guard(FLock);
            FPieceSendTimes.push_back(Now);
        }
        SendAll(Socket, Response.Pieces[I]);
    }
    // The reset's linger is set here, and Serve then closes the socket.
    if (Response.Action == TLoopbackAction::StallMidBody) {
        WatchClient(Socket, std::chrono::milliseconds(0));
    } else if (Response.Action == TLoopbackAction::ResetBody) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        linger Abort{1, 0};
        ::setsockopt(Socket, SOL_SOCKET, SO_LINGER, &Abort, sizeof Abort);
    }
}

// Unlike WatchClient it does not watch the socket, so a client close goes uncounted.
void TLoopbackHttpServer::Hold()
{
    std::unique_lock<std::mutex> Guard(FLock);
    const unsigned Release = FReleases;
    ++FStalled;
    FChanged.notify_all();
    FChanged.wait(Guard, [&] { return FStopping || FReleases != Release; });
    --FStalled;
}

void TLoopbackHttpServer::Serve(int Socket)
{
    TLoopbackRequest Request;
    bool Garbled = false;
    // A garbled request still gets a 400 so the client sees an answer; other failures just close.
    if (!ReadRequest(Socket, Request, Garbled)) {
        if (Garbled)
            SendAll(Socket, "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ::close(Socket);
        return;
    }
    // Recorded before the credentials are checked, so a refused request still counts.
    TLoopbackResponse Response;
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FRequests.push_back(Request);
        Response = Lookup(Request.Target);
    }
    FChanged.notify_all();

    // A missing or wrong Authorization header replaces the whole scripted reply with a 401
    // challenge.
    if (!Response.RequireUser.empty()) {
        std::string Expected = "Basic " + Base64(Response.RequireUser + ":" + Response.RequirePassword);
        if (Request.Header("Authorization") != Expected) {
            TLoopbackResponse Challenge;
            Challenge.Status = 401;
            Challenge.Reason = "Unauthorized";
            Challenge.Headers.emplace_back("WWW-Authenticate", "Basic realm=\"loopback\"");
            Challenge.Body = TLoopbackResponse::ChallengeBody;
            Response = Challenge;
        }
    }

    if (Response.Action == TLoopbackAction::StallSilent) {
        Hold();
        ::close(Socket);
        return;
    }
    // RawStall holds after sending, and half-closing afterwards lets the client read the end of
    // the stream.
    if (Response.Action == TLoopbackAction::Raw || Response.Action == TLoopbackAction::RawStall) {
        SendAll(Socket, Response.Body);
        if (Response.Action == TLoopbackAction::RawStall)
            Hold();
        ::shutdown(Socket, SHUT_WR);
        ::close(Socket);
        return;
    }

    // A generated body is never shorter than its prefix plus tail.
    const std::size_t BodySize =
        Response.GeneratedSize ? std::max(Response.GeneratedSize, Response.Body.size() + Response.GeneratedTail.size())
                               : Response.Body.size();
    // HTTP/1.0 with Connection: close, so the body may also end at the close when no
    // Content-Length is sent.
    std::string Head = "HTTP/1.0 " + std::to_string(Response.Status) + " " + Response.Reason + "\r\n";
    for (const auto& H : Response.Headers)
        Head += H.first + ": " + H.second + "\r\n";
    if (Response.SendContentLength)
        Head += "Content-Length: " + std::to_string(BodySize) + "\r\n";
    Head += "Connection: close\r\n\r\n";
    SendAll(Socket, Head);

    if (!Response.Pieces.empty()) {
        SendPieces(Socket, Response);
        if (Response.Action == TLoopbackAction::ResetBody) {
            ::close(Socket);
            return;
        }
    } else if (Response.Action == TLoopbackAction::Respond) {
        if (Response.GeneratedSize) {
            SendAll(Socket, Response.Body);
            SendGenerated(Socket, BodySize - Response.Body.size() - Response.GeneratedTail.size());
            SendAll(Socket, Response.GeneratedTail);
        } else
            SendAll(Socket, Response.Body);
    } else {
        // CutBody, StallMidBody and ResetBody reach this branch; each sends only the first
        // StopAfter bytes.
        SendAll(Socket, Response.Body.substr(0, Response.StopAfter));
        if (Response.Action == TLoopbackAction::StallMidBody)
            Hold();
        if (Response.Action == TLoopbackAction::ResetBody) {
            // Give the client the time to take in what was sent, then reset: a close with a zero
            // linger time sends RST instead of FIN.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            linger Abort{1, 0};
            ::setsockopt(Socket, SOL_SOCKET, SO_LINGER, &Abort, sizeof Abort);
            ::close(Socket);
            return;
        }
    }
    ::shutdown(Socket, SHUT_WR);
    ::close(Socket);
}
