#include "MultiHttpGrabber.h"

#include "CurlLibrary.h"
#include "Dispatcher.h"
#include "HttpText.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using HttpText::EncodeRequestTarget;
using HttpText::OneLine;
using HttpText::StartsWithNoCase;

namespace
{

constexpr int MaxRedirects = 10;

// The host part may carry a port and may be an IPv6 literal; anything else (credentials, a query,
// blanks) would make the URL mean something other than "this host".
bool IsPlainHost(const std::string& Host)
{
    for (unsigned char C : Host)
        if (!(std::isalnum(C) || C >= 0x80 || std::strchr("-._~:[]", C) != nullptr))
            return false;
    return true;
}

std::string Trim(const std::string& Text)
{
    std::size_t B = Text.find_first_not_of(" \t\r\n");
    if (B == std::string::npos)
        return {};
    std::size_t E = Text.find_last_not_of(" \t\r\n");
    return Text.substr(B, E - B + 1);
}

// An unnamed file in Folder that vanishes with its descriptor; -1 with errno on failure.
int OpenSpool(const std::string& Folder)
{
    int Fd = ::open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (Fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return Fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string Name = Folder + "/parlino-answer-XXXXXX";
    Fd = ::mkostemp(Name.data(), O_CLOEXEC);
    if (Fd >= 0)
        ::unlink(Name.c_str());
    return Fd;
}

bool WriteAll(int Fd, const char* Data, std::size_t Size)
{
    while (Size > 0) {
        ssize_t N = ::write(Fd, Data, Size);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            return false;
        Data += N;
        Size -= (std::size_t)N;
    }
    return true;
}

std::string TooLargeText(std::size_t Limit)
{
    const std::size_t MiB = 1024 * 1024;
    const std::string Size = Limit % MiB == 0 ? std::to_string(Limit / MiB) + " MiB" : std::to_string(Limit) + " bytes";
    return "The answer is larger than " + Size + "; it was cut off.";
}

// Runs a user handler; nothing a handler throws may reach the dispatcher.
template <class F> bool Guarded(F&& Fn)
{
    try {
        Fn();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// One download: its record, its transfer handle and its worker thread. The worker owns every
// field until it hands over to the GUI thread through the dispatcher, which waits.
class TMultiHttpThread
{
public:
    TMultiHttpThread(TMultiHttpGrabber& Grabber, int32_t UserData);
    ~TMultiHttpThread();

    // Sets the transfer up from the grabber's properties; returns an error text, empty on success.
    std::string Prepare();
    void Start() { FThread = std::thread([this] { Execute(); }); }
    void Abort();
    // Releases the body, in memory or spooled.
    void DropBody();
    void Join()
    {
        if (FThread.joinable())
            FThread.join();
    }

    TRequestInfos Request;
    int32_t BytesRead = 0;
    bool ContinueFlag = true;
    // The body in omStream mode. In omFile mode the body goes to an unnamed spool file instead,
    // so that a huge answer costs disk, not memory; the completion routine copies it over.
    std::string Buffer;
    int Spool = -1;
    // Body bytes taken so far, in whichever of the two.
    std::size_t Received = 0;
    // Outcome, read by the completion routine.
    bool SendFailed = false;
    bool Stopped = false;
    // When not empty, the download failed after the answer's headers with nothing to deliver,
    // or its body could not be stored; the completion routine reports this text.
    std::string Failure;
    // Set by the completion routine on the GUI thread; the thread may then be joined.
    bool Completed = false;
    // A streamed download (the grabber's Streamed), and why it ended (empty for a clean end).
    bool Streamed = false;
    std::string StreamError;
    bool Aborted() const { return FAbort; }

private:
    struct TRound
    {
        bool Resolving = false;
        bool Resolved = false;
        bool Connecting = false;
        bool Connected = false;
        bool Sending = false;
        bool Sent = false;
        bool Receiving = false;
    };

    void Execute();
    CURLcode Transfer();
    void Finish(CURLcode Result);
    bool RaiseProgress(int32_t Position);
    template <class TNext>
    bool RaiseProgressSteps(TNext Next);
    bool HandOverBlocks(bool Final, bool EndOfBody = false);
    void Touch() { FLastActivity = std::chrono::steady_clock::now(); }
    bool StoreBody(const char* Data, std::size_t Size);
    bool HandOverPiece(const char* Data, std::size_t Size);

    // Queues the status event in Slot for the GUI thread, with Args after Sender, UserData and
    // Url. Args are copied into the queued call, so pass texts as std::string.
    template <class TEvent, class... TArgs>
    void PostEvent(TEvent TMultiHttpGrabber::*Slot, TArgs... Args);

    void SocketOpening(const curl_sockaddr& Address);
    void RequestStarting();
    void RequestSent(std::size_t Size);
    void HeaderLine(const std::string& Line);
    bool BodyBytes(const char* Data, std::size_t Size);
    std::string ResolveLocation(const std::string& Location) const;

    static curl_socket_t OpenSocketCallback(void* Ctx, curlsocktype Purpose, curl_sockaddr* Address);
    static int PrereqCallback(void* Ctx, char*, char*, int, int);
    static int DebugCallback(CURL*, curl_infotype Type, char* Data, std::size_t Size, void* Ctx);
    static std::size_t HeaderCallback(char* Data, std::size_t Size, std::size_t Count, void* Ctx);
    static std::size_t WriteCallback(char* Data, std::size_t Size, std::size_t Count, void* Ctx);

    std::shared_ptr<TDispatcher> FDispatcher;
    std::thread FThread;
    std::atomic<bool> FAbort{false};
    std::mutex FMultiLock;
    CURLM* FMulti = nullptr;
    CURL* FEasy = nullptr;
    curl_slist* FHeaders = nullptr;

    // Copied from the grabber at Download.
    std::string FAgent, FReferer, FUserName, FPassword, FSpoolFolder, FMethod, FPostData;
    std::vector<std::string> FExtraHeaders;
    std::size_t FMaxAnswerSize = 0;
    int32_t FConnectTimeout = 0;
    int32_t FIdleTimeout = 0;

    // Worker-only state.
    std::chrono::steady_clock::time_point FLastActivity;
    TRound FRound;
    int FRedirects = 0;
    int FStatus = 0;
    std::string FReason;
    int32_t FContentLength = -1;
    std::string FLocation;
    std::size_t FHeaderBytes = 0;
    bool FFollowing = false;       // the current answer is a redirect curl is about to follow
    bool FHeadersComplete = false; // the latest request got its whole header block
    bool FProgressStarted = false; // OnProgress with Position 0 has been raised
    bool FIdleExpired = false;     // the idle time-out ended the transfer
    // A DICT exchange: no headers, the server's status lines are part of the answer, which
    // counts as begun once the request went out on a connection.
    bool FRaw = false;
};

TMultiHttpThread::TMultiHttpThread(TMultiHttpGrabber& Grabber, int32_t UserData)
    : FDispatcher(Grabber.FDispatcher)
{
    Request.Url = Grabber.Url;
    Request.OutputMode = Grabber.OutputMode;
    Request.Grabber = &Grabber;
    Request.UserData = UserData;
    Streamed = Grabber.Streamed;
    FAgent = OneLine(Grabber.Agent);
    FReferer = OneLine(Grabber.Referer);
    FUserName = Grabber.UserName;
    FPassword = Grabber.Password;
    FMethod = Grabber.Method;
    FPostData = Grabber.PostData;
    for (const std::string& Header : Grabber.Headers)
        FExtraHeaders.push_back(OneLine(Header));
    FMaxAnswerSize = Grabber.MaxAnswerSize;
    FConnectTimeout = std::max<int32_t>(Grabber.ConnectTimeout, 1);
    FIdleTimeout = std::max<int32_t>(Grabber.IdleTimeout, 1);
    if (Request.OutputMode == omFile) {
        std::error_code Error;
        FSpoolFolder = std::filesystem::temp_directory_path(Error).string();
        if (Error || FSpoolFolder.empty())
            FSpoolFolder = "/tmp";
    }
}

TMultiHttpThread::~TMultiHttpThread()
{
    Join();
    if (FEasy)
        Curl().easy_cleanup(FEasy);
    Curl().slist_free_all(FHeaders);
    DropBody();
}

void TMultiHttpThread::DropBody()
{
    Buffer.clear();
    Buffer.shrink_to_fit();
    if (Spool >= 0)
        ::close(Spool);
    Spool = -1;
}

bool TMultiHttpThread::StoreBody(const char* Data, std::size_t Size)
{
    if (Request.OutputMode == omStream) {
        Buffer.append(Data, Size);
    } else {
        if (Spool < 0)
            Spool = OpenSpool(FSpoolFolder);
        if (Spool < 0 || !WriteAll(Spool, Data, Size)) {
            Failure = std::string("Cannot store the answer in \"") + FSpoolFolder + "\". " + std::strerror(errno);
            return false;
        }
    }
    Received += Size;
    return true;
}

std::string TMultiHttpThread::Prepare()
{
    std::string Rest = Request.Url;
    const char* Scheme = "http://";
    if (StartsWithNoCase(Rest, "http://")) {
        Rest.erase(0, 7);
    } else if (StartsWithNoCase(Rest, "https://")) {
        Rest.erase(0, 8);
        Scheme = "https://";
    } else if (StartsWithNoCase(Rest, "dict://")) {
        Rest.erase(0, 7);
        Scheme = "dict://";
        FRaw = true;
    }
    std::size_t Slash = Rest.find('/');
    std::string Host = Rest.substr(0, Slash);
    std::string Path = Slash == std::string::npos ? std::string() : Rest.substr(Slash + 1);
    if (Host.empty())
        return Curl().url_strerror(CURLUE_NO_HOST);
    if (!IsPlainHost(Host))
        return Curl().url_strerror(CURLUE_BAD_HOSTNAME);
    std::string Address = Scheme + Host + "/" + EncodeRequestTarget(Path);

    CURLU* Parsed = Curl().url();
    if (!Parsed)
        return Curl().easy_strerror(CURLE_OUT_OF_MEMORY);
    CURLUcode UrlResult = Curl().url_set(Parsed, CURLUPART_URL, Address.c_str(), CURLU_PATH_AS_IS);
    Curl().url_cleanup(Parsed);
    if (UrlResult != CURLUE_OK)
        return Curl().url_strerror(UrlResult);

    FEasy = Curl().easy_init();
    if (!FEasy)
        return Curl().easy_strerror(CURLE_FAILED_INIT);
    Curl().easy_setopt(FEasy, CURLOPT_URL, Address.c_str());
    Curl().easy_setopt(FEasy, CURLOPT_PATH_AS_IS, 1L);
    // A dict:// address stays one: no redirect leads from or to it.
    Curl().easy_setopt(FEasy, CURLOPT_PROTOCOLS_STR, FRaw ? "dict" : "http,https");
    Curl().easy_setopt(FEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(FEasy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(FEasy, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_0);
    Curl().easy_setopt(FEasy, CURLOPT_USERAGENT, FAgent.c_str());
    if (!FReferer.empty())
        Curl().easy_setopt(FEasy, CURLOPT_REFERER, FReferer.c_str());
    if (!FUserName.empty() || !FPassword.empty()) {
        // Sent only once the server asks for them, in the scheme it asks for.
        Curl().easy_setopt(FEasy, CURLOPT_USERNAME, FUserName.c_str());
        Curl().easy_setopt(FEasy, CURLOPT_PASSWORD, FPassword.c_str());
        Curl().easy_setopt(FEasy, CURLOPT_HTTPAUTH, (long)CURLAUTH_ANY);
    }
    std::vector<std::string> HeaderLines = {"Pragma: no-cache", "Cache-Control: no-cache", "Accept:"};
    HeaderLines.insert(HeaderLines.end(), FExtraHeaders.begin(), FExtraHeaders.end());
    for (const std::string& Header : HeaderLines) {
        curl_slist* List = Curl().slist_append(FHeaders, Header.c_str());
        if (!List)
            return Curl().easy_strerror(CURLE_OUT_OF_MEMORY);
        FHeaders = List;
    }
    Curl().easy_setopt(FEasy, CURLOPT_HTTPHEADER, FHeaders);
    if (FMethod == "POST") {
        Curl().easy_setopt(FEasy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)FPostData.size());
        Curl().easy_setopt(FEasy, CURLOPT_POSTFIELDS, FPostData.data());
    }
    Curl().easy_setopt(FEasy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(FEasy, CURLOPT_MAXREDIRS, (long)MaxRedirects);
    Curl().easy_setopt(FEasy, CURLOPT_CONNECTTIMEOUT_MS, (long)FConnectTimeout);

    Curl().easy_setopt(FEasy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocketCallback);
    Curl().easy_setopt(FEasy, CURLOPT_OPENSOCKETDATA, this);
    Curl().easy_setopt(FEasy, CURLOPT_PREREQFUNCTION, &PrereqCallback);
    Curl().easy_setopt(FEasy, CURLOPT_PREREQDATA, this);
    // The debug channel is the only place that tells when the request has gone out.
    Curl().easy_setopt(FEasy, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(FEasy, CURLOPT_DEBUGFUNCTION, &DebugCallback);
    Curl().easy_setopt(FEasy, CURLOPT_DEBUGDATA, this);
    Curl().easy_setopt(FEasy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    Curl().easy_setopt(FEasy, CURLOPT_HEADERDATA, this);
    Curl().easy_setopt(FEasy, CURLOPT_WRITEFUNCTION, &WriteCallback);
    Curl().easy_setopt(FEasy, CURLOPT_WRITEDATA, this);
    return {};
}

void TMultiHttpThread::Abort()
{
    FAbort = true;
    std::lock_guard<std::mutex> Guard(FMultiLock);
    if (FMulti)
        Curl().multi_wakeup(FMulti);
}

void TMultiHttpThread::Execute()
{
    CURLcode Result = Transfer();
    Curl().easy_cleanup(FEasy);
    FEasy = nullptr;
    Curl().slist_free_all(FHeaders);
    FHeaders = nullptr;
    Finish(Result);
    // A false return means the grabber is going away: nothing may touch it any more.
    FDispatcher->RunAndWait([this] { Request.Grabber->Complete(*this); });
}

CURLcode TMultiHttpThread::Transfer()
{
    Touch();
    FRound.Resolving = true;
    PostEvent(&TMultiHttpGrabber::OnResolvingName);

    CURLM* Multi = Curl().multi_init();
    if (!Multi)
        return CURLE_OUT_OF_MEMORY;
    {
        std::lock_guard<std::mutex> Guard(FMultiLock);
        FMulti = Multi;
    }
    CURLcode Result = CURLE_OK;
    if (Curl().multi_add_handle(Multi, FEasy) != CURLM_OK) {
        Result = CURLE_OUT_OF_MEMORY;
    } else {
        // Our own loop rather than curl_easy_perform: it lets the owner wake us to abort, and it
        // applies the idle time-out, which curl has no exact equivalent for.
        for (;;) {
            int Running = 0;
            if (Curl().multi_perform(Multi, &Running) != CURLM_OK) {
                Result = CURLE_RECV_ERROR;
                break;
            }
            if (Running == 0) {
                int Left = 0;
                while (CURLMsg* Message = Curl().multi_info_read(Multi, &Left))
                    if (Message->msg == CURLMSG_DONE)
                        Result = Message->data.result;
                break;
            }
            if (FAbort) {
                Stopped = true;
                Result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            auto Idle = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                              - FLastActivity);
            if (Idle.count() >= FIdleTimeout) {
                FIdleExpired = true;
                Result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            int Wait = (int)std::min<long long>(1000, FIdleTimeout - Idle.count());
            Curl().multi_poll(Multi, nullptr, 0, Wait, nullptr);
        }
        Curl().multi_remove_handle(Multi, FEasy);
    }
    {
        std::lock_guard<std::mutex> Guard(FMultiLock);
        FMulti = nullptr;
    }
    Curl().multi_cleanup(Multi);
    return Result;
}

void TMultiHttpThread::Finish(CURLcode Result)
{
    if (FHeadersComplete) {
        Request.StatusCode = FStatus;
        Request.ReasonPhrase = FReason;
    }
    if (Stopped || FAbort) {
        Stopped = true;
        return;
    }
    if (Streamed) {
        // A model may load for a while before its server sends even the headers: silence then
        // is the service's, not a failure to connect.
        if (FIdleExpired)
            StreamError = TMultiHttpGrabber::SilenceText(FIdleTimeout);
        else if (!FHeadersComplete && Received == 0)
            SendFailed = true;
        else if (!Failure.empty())
            StreamError = Failure;
        else if (Result != CURLE_OK)
            StreamError = Curl().easy_strerror(Result);
        return;
    }
    if (!FProgressStarted) {
        // No body byte came. With the answer's headers in, that is an empty (or instantly cut)
        // body; without them, the request never got through, also when curl calls a close
        // inside the headers a clean end.
        if (!FHeadersComplete) {
            SendFailed = true;
            return;
        }
        FProgressStarted = true;
        Request.TotalSize = FContentLength;
        if (!RaiseProgress(0))
            return;
    }
    // A clean end is the read that returns nothing: one more report with the final count. A
    // failed read raises nothing, and what came so far is the result. When nothing came at all,
    // there is no result to end the request with, so the failure itself is its end.
    if (!HandOverBlocks(true, Result == CURLE_OK))
        return;
    if (Result != CURLE_OK && Received == 0 && Failure.empty())
        Failure = Curl().easy_strerror(Result);
}

bool TMultiHttpThread::RaiseProgress(int32_t Position)
{
    bool Due = true;
    return RaiseProgressSteps([&](int32_t& Next) {
        Next = Position;
        return std::exchange(Due, false);
    });
}

// Raises OnProgress on the GUI thread for every position Next gives (false when none is left),
// all in one hand-over, and stops at the first handler that ends the download. The handlers see
// what one hand-over per report would show them; the worker waits for the GUI thread once per
// batch instead of once per block, which is what a large body costs.
template <class TNext>
bool TMultiHttpThread::RaiseProgressSteps(TNext Next)
{
    TMultiHttpGrabber* Grabber = Request.Grabber;
    bool HandlerFailed = false;
    bool Ran = FDispatcher->RunAndWait([&] {
        int32_t Position = 0;
        while (ContinueFlag && !HandlerFailed && Next(Position)) {
            if (Grabber->OnProgress)
                HandlerFailed = !Guarded([&] {
                    Grabber->OnProgress(Grabber, Request.UserData, Position, Request.TotalSize, Request.Url,
                                        ContinueFlag);
                });
        }
    });
    Touch();
    if (!Ran || HandlerFailed || !ContinueFlag) {
        Stopped = true;
        DropBody();
        return false;
    }
    return true;
}

// Reports the bytes gathered so far in whole blocks; with Final also the last, shorter one, and
// with EndOfBody after them the final count once more, all in the same hand-over.
bool TMultiHttpThread::HandOverBlocks(bool Final, bool EndOfBody)
{
    const std::size_t Available = Received;
    auto NextBlock = [&](int32_t& Position) {
        if (Available - (std::size_t)BytesRead >= (std::size_t)TMultiHttpGrabber::BlockSize)
            BytesRead += TMultiHttpGrabber::BlockSize;
        else if (Final && Available > (std::size_t)BytesRead)
            BytesRead = (int32_t)Available;
        else if (!std::exchange(EndOfBody, false))
            return false;
        Position = BytesRead;
        return true;
    };
    const bool Due = Available - (std::size_t)BytesRead >= (std::size_t)TMultiHttpGrabber::BlockSize ||
                     (Final && Available > (std::size_t)BytesRead) || EndOfBody;
    return !Due || RaiseProgressSteps(NextBlock);
}

template <class TEvent, class... TArgs>
void TMultiHttpThread::PostEvent(TEvent TMultiHttpGrabber::*Slot, TArgs... Args)
{
    TMultiHttpGrabber* Grabber = Request.Grabber;
    int32_t UserData = Request.UserData;
    std::string Url = Request.Url;
    FDispatcher->Post([=] {
        const TEvent& Handler = Grabber->*Slot;
        if (Handler)
            Guarded([&] { Handler(Grabber, UserData, Url, Args...); });
    });
}

void TMultiHttpThread::SocketOpening(const curl_sockaddr& Address)
{
    Touch();
    char Name[INET6_ADDRSTRLEN] = "";
    if (Address.family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&Address.addr)->sin_addr, Name, sizeof Name);
    else if (Address.family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&Address.addr)->sin6_addr, Name, sizeof Name);
    // A second attempt for the same request (another address of the same name) adds nothing.
    if (!FRound.Resolving) {
        FRound.Resolving = true;
        PostEvent(&TMultiHttpGrabber::OnResolvingName);
    }
    if (!FRound.Resolved) {
        FRound.Resolved = true;
        PostEvent(&TMultiHttpGrabber::OnResolvedName, std::string(Name));
    }
    if (!FRound.Connecting) {
        FRound.Connecting = true;
        PostEvent(&TMultiHttpGrabber::OnConnectingToServer);
    }
}

void TMultiHttpThread::RequestStarting()
{
    Touch();
    FHeadersComplete = FRaw;
    if (FRound.Connecting && !FRound.Connected) {
        FRound.Connected = true;
        PostEvent(&TMultiHttpGrabber::OnConnectedToServer);
    }
    if (!FRound.Sending) {
        FRound.Sending = true;
        PostEvent(&TMultiHttpGrabber::OnSendingRequest);
    }
}

void TMultiHttpThread::RequestSent(std::size_t Size)
{
    Touch();
    if (!FRound.Sent) {
        FRound.Sent = true;
        PostEvent(&TMultiHttpGrabber::OnRequestSent, (int32_t)std::min<std::size_t>(Size, INT32_MAX));
    }
    if (!FRound.Receiving) {
        FRound.Receiving = true;
        PostEvent(&TMultiHttpGrabber::OnReceivingResponse);
    }
}

void TMultiHttpThread::HeaderLine(const std::string& Line)
{
    Touch();
    if (Line.compare(0, 5, "HTTP/") == 0) {
        FStatus = 0;
        FReason.clear();
        FContentLength = -1;
        FLocation.clear();
        FHeaderBytes = 0;
        FFollowing = false;
        std::size_t Blank = Line.find(' ');
        if (Blank != std::string::npos) {
            FStatus = std::atoi(Line.c_str() + Blank + 1);
            std::size_t ReasonAt = Line.find(' ', Blank + 1);
            if (ReasonAt != std::string::npos)
                FReason = Trim(Line.substr(ReasonAt + 1));
        }
    }
    FHeaderBytes += Line.size();

    std::string Text = Trim(Line);
    if (Text.empty()) {
        PostEvent(&TMultiHttpGrabber::OnReceivedResponse, (int32_t)std::min<std::size_t>(FHeaderBytes, INT32_MAX));
        // curl follows any 3xx that names a Location; its body is never the answer.
        FFollowing = FStatus >= 300 && FStatus < 400 && !FLocation.empty();
        if (FFollowing && FRedirects < MaxRedirects) {
            ++FRedirects;
            PostEvent(&TMultiHttpGrabber::OnRedirect, ResolveLocation(FLocation));
        }
        FHeadersComplete = !FFollowing;
        FRound = TRound();
        return;
    }
    std::size_t Colon = Text.find(':');
    if (Colon == std::string::npos)
        return;
    std::string Name = Text.substr(0, Colon);
    std::string Value = Trim(Text.substr(Colon + 1));
    if (StartsWithNoCase(Name, "Content-Length") && Name.size() == 14) {
        bool Digits = !Value.empty() && Value.size() <= 10
            && std::all_of(Value.begin(), Value.end(), [](char C) { return C >= '0' && C <= '9'; });
        long long Length = Digits ? std::stoll(Value) : -1;
        FContentLength = Length >= 0 && Length <= INT32_MAX ? (int32_t)Length : -1;
    } else if (StartsWithNoCase(Name, "Location") && Name.size() == 8) {
        FLocation = Value;
    }
}

std::string TMultiHttpThread::ResolveLocation(const std::string& Location) const
{
    std::string Result = Location;
    char* Current = nullptr;
    Curl().easy_getinfo(FEasy, CURLINFO_EFFECTIVE_URL, &Current);
    CURLU* Parsed = Curl().url();
    if (Parsed && Current && Curl().url_set(Parsed, CURLUPART_URL, Current, CURLU_PATH_AS_IS) == CURLUE_OK
        && Curl().url_set(Parsed, CURLUPART_URL, Location.c_str(), CURLU_PATH_AS_IS) == CURLUE_OK) {
        char* Joined = nullptr;
        if (Curl().url_get(Parsed, CURLUPART_URL, &Joined, 0) == CURLUE_OK && Joined)
            Result = Joined;
        Curl().free(Joined);
    }
    Curl().url_cleanup(Parsed);
    return Result;
}

bool TMultiHttpThread::BodyBytes(const char* Data, std::size_t Size)
{
    Touch();
    if (FFollowing)
        return true;
    if (Streamed) {
        if (Size > FMaxAnswerSize - std::min(Received, FMaxAnswerSize)) {
            Failure = TooLargeText(FMaxAnswerSize);
            return false;
        }
        Received += Size;
        return HandOverPiece(Data, Size);
    }
    if (!FProgressStarted) {
        FProgressStarted = true;
        Request.TotalSize = FContentLength;
        if (!RaiseProgress(0))
            return false;
    }
    // Positions are 32-bit: a body beyond that ends like a failed read, with what fits.
    if (Size > (std::size_t)INT32_MAX - Received)
        return false;
    // A broken or hostile service must not make us hold or store without end.
    if (Size > FMaxAnswerSize - std::min(Received, FMaxAnswerSize)) {
        Failure = TooLargeText(FMaxAnswerSize);
        return false;
    }
    return StoreBody(Data, Size) && HandOverBlocks(false);
}

// Hands one piece of a streamed body to the GUI thread, which the worker waits for: the pieces
// arrive in order and a slow reader slows the transfer instead of piling pieces up.
bool TMultiHttpThread::HandOverPiece(const char* Data, std::size_t Size)
{
    Request.StatusCode = FStatus;
    Request.ReasonPhrase = FReason;
    TMultiHttpGrabber* Grabber = Request.Grabber;
    const std::string Piece(Data, Size);
    bool HandlerFailed = false;
    const bool Ran = FDispatcher->RunAndWait([&] {
        // Stopped while the piece waited for the GUI thread: it is not wanted any more.
        if (FAbort || !Grabber->OnBodyPiece)
            return;
        const TRequestInfos* Outer = std::exchange(Grabber->FCurrent, &Request);
        HandlerFailed = !Guarded([&] { Grabber->OnBodyPiece(Grabber, Request.UserData, Piece); });
        Grabber->FCurrent = Outer;
    });
    Touch();
    if (!Ran || HandlerFailed || FAbort) {
        Stopped = true;
        return false;
    }
    return true;
}

// Nothing may be thrown through curl: a failure inside a callback abandons the download
// quietly, like an exception inside the read loop.
curl_socket_t TMultiHttpThread::OpenSocketCallback(void* Ctx, curlsocktype Purpose, curl_sockaddr* Address)
{
    auto* Thread = static_cast<TMultiHttpThread*>(Ctx);
    if (Purpose == CURLSOCKTYPE_IPCXN && !Guarded([&] { Thread->SocketOpening(*Address); })) {
        Thread->Stopped = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(Address->family, Address->socktype | SOCK_CLOEXEC, Address->protocol);
}

int TMultiHttpThread::PrereqCallback(void* Ctx, char*, char*, int, int)
{
    auto* Thread = static_cast<TMultiHttpThread*>(Ctx);
    if (!Guarded([&] { Thread->RequestStarting(); })) {
        Thread->Stopped = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

int TMultiHttpThread::DebugCallback(CURL*, curl_infotype Type, char*, std::size_t Size, void* Ctx)
{
    auto* Thread = static_cast<TMultiHttpThread*>(Ctx);
    const bool RequestOut = Type == CURLINFO_HEADER_OUT || (Thread->FRaw && Type == CURLINFO_DATA_OUT);
    if (RequestOut && !Guarded([&] { Thread->RequestSent(Size); }))
        Thread->Stopped = true;
    return 0;
}

std::size_t TMultiHttpThread::HeaderCallback(char* Data, std::size_t Size, std::size_t Count, void* Ctx)
{
    auto* Thread = static_cast<TMultiHttpThread*>(Ctx);
    if (Thread->Stopped || !Guarded([&] { Thread->HeaderLine(std::string(Data, Size * Count)); })) {
        Thread->Stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return Size * Count;
}

std::size_t TMultiHttpThread::WriteCallback(char* Data, std::size_t Size, std::size_t Count, void* Ctx)
{
    auto* Thread = static_cast<TMultiHttpThread*>(Ctx);
    bool Taken = false;
    if (Thread->FAbort || Thread->Stopped)
        Thread->Stopped = true;
    else if (!Guarded([&] { Taken = Thread->BodyBytes(Data, Size * Count); }))
        Thread->Stopped = true;
    return Taken ? Size * Count : CURL_WRITEFUNC_ERROR;
}

TMultiHttpGrabber::TMultiHttpGrabber(std::shared_ptr<TDispatcher> Dispatcher) : FDispatcher(std::move(Dispatcher))
{
    // The transfer library (and its TLS library) is loaded with the grabber, not by its first
    // transfer, which would otherwise pay for it; a program that fetches nothing makes none.
    // Without the library each Download reports it.
    try {
        Curl();
    } catch (const std::exception&) {
    }
}

TMultiHttpGrabber::~TMultiHttpGrabber()
{
    // Shut the hand-over first: a worker waiting for the GUI thread (which is here) is released,
    // and nothing queued reaches this object any more. Then stop the transfers and wait for them.
    FDispatcher->Shutdown();
    for (auto& Thread : FThreads)
        Thread->Abort();
    for (auto& Thread : FThreads)
        Thread->Join();
}

void TMultiHttpGrabber::Download(int32_t UserData)
{
    ReapFinished();
    // Nothing is thrown to the caller: every way this can fail ends in OnError.
    std::string Error;
    try {
        Curl();
        auto Thread = std::make_unique<TMultiHttpThread>(*this, UserData);
        Error = Thread->Prepare();
        if (Error.empty()) {
            Thread->Start();
            FThreads.push_back(std::move(Thread));
            ++FRunningCount;
            return;
        }
    } catch (const std::exception& E) {
        Error = E.what();
    }
    // A copy of Url, which the handler may change while it runs.
    RaiseError(UserData, std::string(Url), Error);
}

bool TMultiHttpGrabber::Stop(int32_t UserData)
{
    bool Found = false;
    for (auto& Thread : FThreads)
        if (!Thread->Completed && !Thread->Aborted() && Thread->Request.UserData == UserData) {
            Thread->Abort();
            Found = true;
        }
    return Found;
}

std::string TMultiHttpGrabber::SilenceText(int32_t Milliseconds)
{
    const std::string Amount = Milliseconds % 1000 == 0
                                   ? std::to_string(Milliseconds / 1000) + (Milliseconds == 1000 ? " second" : " seconds")
                                   : std::to_string(Milliseconds) + " milliseconds";
    return "The service sent nothing for " + Amount + ".";
}

void TMultiHttpGrabber::RaiseError(int32_t UserData, const std::string& Url, const std::string& Error)
{
    if (OnError)
        Guarded([&] { OnError(this, UserData, Url, Error); });
}

void TMultiHttpGrabber::Complete(TMultiHttpThread& Thread)
{
    // Threads completed earlier have returned by now or are about to; this one is still waiting.
    ReapFinished();
    const TRequestInfos& Request = Thread.Request;
    // A handler may wait in a nested event loop, where other completions run.
    const TRequestInfos* Outer = std::exchange(FCurrent, &Request);
    if (Thread.Streamed) {
        // A stopped download says nothing more: whoever stopped it knows.
        if (!Thread.Stopped && !Thread.Aborted() && OnStreamEnd) {
            const std::string Error = Thread.SendFailed ? std::string(UnableToConnect) : Thread.StreamError;
            Guarded([&] { OnStreamEnd(this, Request.UserData, Error); });
        }
    } else if (Thread.SendFailed) {
        RaiseError(Request.UserData, Request.Url, UnableToConnect);
    } else if (!Thread.Stopped && !Thread.Failure.empty()) {
        RaiseError(Request.UserData, Request.Url, Thread.Failure);
    } else if (!Thread.Stopped && Thread.Received > 0) {
        int32_t Size = (int32_t)Thread.Received;
        if (Request.OutputMode == omStream) {
            if (OnDoneStream)
                Guarded([&] { OnDoneStream(this, Request.UserData, Thread.Buffer, Size, Request.Url); });
        } else {
            std::string Name = FileName;
            std::string Error = WriteAnswerFile(Thread.Spool, Name);
            if (!Error.empty())
                RaiseError(Request.UserData, Request.Url, Error);
            else if (OnDoneFile)
                Guarded([&] { OnDoneFile(this, Request.UserData, Name, Size, Request.Url); });
        }
    } else if (!Thread.Stopped && OnEmptyAnswer) {
        Guarded([&] { OnEmptyAnswer(this, Request.UserData, Request.Url); });
    }
    FCurrent = Outer;
    Thread.DropBody();
    --FRunningCount;
    Thread.Completed = true;
}

std::string TMultiHttpGrabber::WriteAnswerFile(int Spool, const std::string& Name)
{
    std::FILE* File = std::fopen(Name.c_str(), "wb");
    if (!File)
        return "Cannot create file \"" + Name + "\". " + std::strerror(errno);
    // The spool is read from its start in pieces: the answer never has to fit in memory.
    bool Written = ::lseek(Spool, 0, SEEK_SET) == 0;
    int WriteErrno = errno;
    std::vector<char> Piece(64 * 1024);
    while (Written) {
        ssize_t N = ::read(Spool, Piece.data(), Piece.size());
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            Written = N == 0;
            WriteErrno = errno;
            break;
        }
        if (std::fwrite(Piece.data(), 1, (std::size_t)N, File) != (std::size_t)N) {
            Written = false;
            WriteErrno = errno;
        }
    }
    if (std::fclose(File) != 0 && Written) {
        Written = false;
        WriteErrno = errno;
    }
    if (!Written)
        return "Cannot write file \"" + Name + "\". " + std::strerror(WriteErrno);
    return {};
}

void TMultiHttpGrabber::ReapFinished()
{
    for (auto It = FThreads.begin(); It != FThreads.end();) {
        if ((*It)->Completed) {
            (*It)->Join();
            It = FThreads.erase(It);
        } else {
            ++It;
        }
    }
}
