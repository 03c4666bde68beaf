#include "HTTPGetThread.h"

#include "CurlLibrary.h"
#include "HttpText.h"

#include <QMetaObject>

#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

using HttpText::OneLine;
using HttpText::StartsWithNoCase;

namespace
{
// The content length as the server wrote it: blanks around an optionally signed decimal.
int64_t ParseLength(const std::string& Text)
{
    std::size_t i = 0, end = Text.size();
    while (i < end && (Text[i] == ' ' || Text[i] == '\t'))
        ++i;
    while (end > i && (Text[end - 1] == ' ' || Text[end - 1] == '\t'))
        --end;
    bool negative = false;
    if (i < end && (Text[i] == '+' || Text[i] == '-'))
        negative = Text[i++] == '-';
    if (i == end)
        throw std::runtime_error("malformed content length");
    int64_t value = 0;
    for (; i < end; ++i)
    {
        if (Text[i] < '0' || Text[i] > '9')
            throw std::runtime_error("malformed content length");
        const int digit = Text[i] - '0';
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            throw std::runtime_error("malformed content length");
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
} // namespace

// The network side of one run of the worker: curl handles, the open file, and what the headers
// said. Its destructor closes the file and releases the handles, whatever way the run ended.
class THTTPGetThread::TTransfer
{
public:
    explicit TTransfer(THTTPGetThread& Owner) : T(Owner) {}
    ~TTransfer();
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    void Run();

private:
    static size_t HeaderCallback(char* Data, size_t Size, size_t Count, void* User);
    static size_t WriteCallback(char* Data, size_t Size, size_t Count, void* User);
    void OnHeader(const char* Data, size_t Size);
    size_t OnBody(const char* Data, size_t Size);
    // What follows the response headers: the announced size, and the file or string that takes
    // the body. False when the body is not to be read at all.
    bool TakeHeaders();
    void SetOptions(const std::string& Url);
    void CloseFile();

    THTTPGetThread& T;
    CURL* Easy = nullptr;
    CURLM* Multi = nullptr;
    bool Added = false;
    curl_slist* Headers = nullptr;
    std::FILE* File = nullptr;

    bool LengthSeen = false;
    std::string LengthText;
    bool HeadersDone = false;
    bool HeadersTaken = false;
    std::exception_ptr Error;
};

THTTPGetThread::TTransfer::~TTransfer()
{
    if (File)
        std::fclose(File);
    if (Added)
        Curl().multi_remove_handle(Multi, Easy);
    if (Easy)
        Curl().easy_cleanup(Easy);
    if (Headers)
        Curl().slist_free_all(Headers);
    if (Multi)
    {
        {
            std::lock_guard<std::mutex> lock(T.FLock);
            T.FWaker = nullptr;
        }
        Curl().multi_cleanup(Multi);
    }
}

void THTTPGetThread::TTransfer::Run()
{
    const TUrlParts parts = SplitUrl(T.FURL);
    if (T.Terminated())
        return;
    if (parts.Host.empty())
        return; // nothing to connect to

    Multi = Curl().multi_init();
    Easy = Curl().easy_init();
    if (!Multi || !Easy)
        throw std::runtime_error("cannot open an internet session");
    {
        std::lock_guard<std::mutex> lock(T.FLock);
        T.FWaker = Multi;
    }
    // A fragment names a place inside the picture: it is no part of the request, as it is no part
    // of the temp file's name either.
    const std::string target = parts.Object.substr(0, parts.Object.find('#'));
    SetOptions("http://" + parts.Host + HttpText::EncodeRequestTarget(target));
    if (Curl().multi_add_handle(Multi, Easy) != CURLM_OK)
        throw std::runtime_error("cannot start the request");
    Added = true;

    int running = 1;
    while (running)
    {
        if (T.Terminated())
            return;
        if (Curl().multi_perform(Multi, &running) != CURLM_OK || !running)
            break;
        // Terminate() wakes this wait at once.
        if (Curl().multi_poll(Multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
            break;
    }
    if (T.Terminated())
        return;
    if (Error)
        std::rethrow_exception(Error);
    if (!HeadersTaken)
    {
        // An answer without a body still creates (or empties) the file; no answer at all, or a
        // body that was not to be read, ends here as a failure.
        if (!HeadersDone || !TakeHeaders())
            return;
    }
    CloseFile();
    T.FSuccess = T.FToFile ? T.FTotalSize == T.FReaded : T.FReaded != 0;
}

void THTTPGetThread::TTransfer::SetOptions(const std::string& Url)
{
    Curl().easy_setopt(Easy, CURLOPT_URL, Url.c_str());
    Curl().easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http");
    Curl().easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(Easy, CURLOPT_MAXREDIRS, 10L);
    Curl().easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(Easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    Curl().easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT, 60L);
    // The body arrives in chunks of at most 1025 bytes, each one reported as progress.
    Curl().easy_setopt(Easy, CURLOPT_BUFFERSIZE, 1025L);
    // Do not wait for a name lookup that is still running when the transfer is stopped.
    Curl().easy_setopt(Easy, CURLOPT_QUICK_EXIT, 1L);

    if (!T.FAgent.empty())
        Curl().easy_setopt(Easy, CURLOPT_USERAGENT, OneLine(T.FAgent).c_str());
    if (!T.FReferer.empty())
        Curl().easy_setopt(Easy, CURLOPT_REFERER, OneLine(T.FReferer).c_str());
    if (!T.FUserName.empty() || !T.FPassword.empty())
    {
        Curl().easy_setopt(Easy, CURLOPT_USERNAME, T.FUserName.c_str());
        Curl().easy_setopt(Easy, CURLOPT_PASSWORD, T.FPassword.c_str());
        Curl().easy_setopt(Easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    }

    auto add = [this](const std::string& Header) {
        curl_slist* grown = Curl().slist_append(Headers, Header.c_str());
        if (!grown)
            throw std::bad_alloc();
        Headers = grown;
    };
    // An empty accept list sends no Accept header at all.
    add(T.FAcceptTypes.empty() ? "Accept:" : "Accept: " + OneLine(T.FAcceptTypes));
    if (!T.FUseCache)
    {
        // Past every cache, straight from the server.
        add("Pragma: no-cache");
        add("Cache-Control: no-cache");
    }
    add("Expect:");
    if (!T.FPostQuery.empty())
    {
        add("Content-Type: application/x-www-form-urlencoded");
        Curl().easy_setopt(Easy, CURLOPT_POST, 1L);
        Curl().easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(T.FPostQuery.size()));
        Curl().easy_setopt(Easy, CURLOPT_POSTFIELDS, T.FPostQuery.data());
    }
    Curl().easy_setopt(Easy, CURLOPT_HTTPHEADER, Headers);

    Curl().easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &TTransfer::HeaderCallback);
    Curl().easy_setopt(Easy, CURLOPT_HEADERDATA, this);
    Curl().easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &TTransfer::WriteCallback);
    Curl().easy_setopt(Easy, CURLOPT_WRITEDATA, this);
}

size_t THTTPGetThread::TTransfer::HeaderCallback(char* Data, size_t Size, size_t Count, void* User)
{
    auto* self = static_cast<TTransfer*>(User);
    if (self->T.Terminated())
        return 0;
    self->OnHeader(Data, Size * Count);
    return Size * Count;
}

size_t THTTPGetThread::TTransfer::WriteCallback(char* Data, size_t Size, size_t Count, void* User)
{
    return static_cast<TTransfer*>(User)->OnBody(Data, Size * Count);
}

void THTTPGetThread::TTransfer::OnHeader(const char* Data, size_t Size)
{
    std::string line(Data, Size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        // A new response (after a redirect): only the last one's headers count.
        LengthSeen = false;
        LengthText.clear();
        HeadersDone = false;
    }
    else if (line.empty())
        HeadersDone = true;
    else if (!LengthSeen && StartsWithNoCase(line, "content-length:"))
    {
        LengthSeen = true;
        LengthText = line.substr(15);
    }
}

size_t THTTPGetThread::TTransfer::OnBody(const char* Data, size_t Size)
{
    // No exception may cross libcurl: keep it and end the transfer.
    try
    {
        if (T.Terminated())
            return CURL_WRITEFUNC_ERROR;
        if (!HeadersTaken && !TakeHeaders())
            return CURL_WRITEFUNC_ERROR;
        if (T.FToFile)
        {
            if (std::fwrite(Data, 1, Size, File) != Size)
                throw std::runtime_error("cannot write " + T.FFileName);
        }
        else
            T.FResult.append(Data, Size);
        T.FReaded += static_cast<int64_t>(Size);
        if (T.FOnProgress)
        {
            THTTPGetThread* owner = &T;
            const int64_t total = T.FTotalSize;
            const int64_t readed = T.FReaded;
            T.Synchronize([owner, total, readed] { owner->FOnProgress(owner, total, readed); });
        }
        return Size;
    }
    catch (...)
    {
        Error = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

bool THTTPGetThread::TTransfer::TakeHeaders()
{
    if (!LengthSeen && T.FBinaryData)
        return false;
    if (LengthSeen)
        T.FTotalSize = ParseLength(LengthText);
    T.FReaded = 0;
    if (T.FToFile)
    {
        File = std::fopen(T.FFileName.c_str(), "wb");
        if (!File)
            throw std::runtime_error("cannot create " + T.FFileName);
    }
    else
        T.FResult.clear();
    HeadersTaken = true;
    return true;
}

void THTTPGetThread::TTransfer::CloseFile()
{
    if (!File)
        return;
    std::FILE* file = std::exchange(File, nullptr);
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + T.FFileName);
}

THTTPGetThread::THTTPGetThread(const std::string& AcceptTypes, const std::string& Agent,
                               const std::string& URL, const std::string& FileName,
                               const std::string& UserName, const std::string& Password,
                               const std::string& PostQuery, const std::string& Referer,
                               bool BinaryData, bool UseCache, TOnProgressEvent OnProgress,
                               bool ToFile, QObject* Parent)
    : QThread(Parent), FAcceptTypes(AcceptTypes), FAgent(Agent), FURL(URL), FFileName(FileName),
      FUserName(UserName), FPassword(Password), FPostQuery(PostQuery), FReferer(Referer),
      FBinaryData(BinaryData), FUseCache(UseCache), FOnProgress(std::move(OnProgress)),
      FToFile(ToFile)
{
    // Loaded at the first banner transfer; the start does not pay for it.
    Curl();
}

THTTPGetThread::~THTTPGetThread()
{
    Terminate();
    wait();
}

THTTPGetThread::TUrlParts THTTPGetThread::SplitUrl(const std::string& Url)
{
    std::string rest = StartsWithNoCase(Url, "http://") ? Url.substr(7) : Url;
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return {std::string(), rest};
    return {rest.substr(0, slash), rest.substr(slash)};
}

void THTTPGetThread::Terminate()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FTerminated = true;
        FSuccess = false;
        if (FWaker)
            Curl().multi_wakeup(static_cast<CURLM*>(FWaker));
    }
    FSyncDone.notify_all();
}

void THTTPGetThread::run()
{
    try
    {
        TTransfer transfer(*this);
        transfer.Run();
    }
    catch (...)
    {
        FSuccess = false;
    }
}

void THTTPGetThread::Synchronize(const std::function<void()>& Fn)
{
    struct TCall
    {
        bool Done = false;
        bool Abandoned = false;
        std::exception_ptr Error;
    };
    auto call = std::make_shared<TCall>();
    QMetaObject::invokeMethod(
        this,
        [this, call, Fn] {
            {
                std::lock_guard<std::mutex> lock(FLock);
                if (call->Abandoned)
                    return;
            }
            std::exception_ptr error;
            try
            {
                Fn();
            }
            catch (...)
            {
                error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(FLock);
                call->Error = error;
                call->Done = true;
            }
            FSyncDone.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(FLock);
    FSyncDone.wait(lock, [&] { return call->Done || FTerminated.load(); });
    // A call that has not started by now never will: the worker no longer waits for it.
    call->Abandoned = true;
    if (call->Error)
        std::rethrow_exception(call->Error);
}
