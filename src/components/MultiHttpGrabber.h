#pragma once

// Fetches an address with an HTTP/1.0 GET on a worker thread (libcurl underneath) and reports each
// phase through events on the GUI thread. Every Download starts one such transfer with its own
// thread and its own transfer handle; several may run at once.
//
// Event delivery: the status events (resolving ... received, redirect) are posted to the GUI
// thread and the worker carries on; progress, errors and completion run on the GUI thread while
// the worker waits, so a handler may set Continue and touch the user interface. Everything reaches
// the GUI thread through the dispatcher given at construction; the grabber shuts it down when it
// is destroyed, so give every grabber a dispatcher of its own.
//
// How a download ends: one OnDoneFile/OnDoneStream with the body (also the part that came before
// a broken or stalled transfer), or one OnError, or, for an empty body or a download stopped
// through Continue, nothing. OnError says "Unable to connect" when no answer's headers came, and
// the failure's own text when the headers came but the transfer broke before a single body byte
// or the body could not be stored. In omFile mode the body is spooled to an unnamed file in the
// system's temporary folder while it arrives, so memory does not grow with the answer.
//
// Destroying the grabber aborts every running download and waits for their threads; no event is
// delivered after the destructor has started. Do not destroy the grabber from inside one of its
// own event handlers.
//
// libcurl is opened when the first grabber is made (CurlLibrary.h); where it cannot be, every
// Download reports so through OnError.

#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class TDispatcher;
class TMultiHttpGrabber;
class TMultiHttpThread;

enum TOutputMode { omFile = 0, omStream = 1 };

using TUrlEvent = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url)>;
using TUrlResolved = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                                        const std::string& Name)>;
using TUrlSent = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                                    int32_t DataSize)>;
using TUrlRedirect = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                                        const std::string& NewUrl)>;
using TUrlEventError = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                                          const std::string& Error)>;
using TOnProgress = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, int32_t Position,
                                       int32_t TotalSize, const std::string& Url, bool& Continue)>;
using TOnDoneFile = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& FileName,
                                       int32_t FileSize, const std::string& Url)>;
// Stream holds the body; the handler may move it out. The grabber drops what is left afterwards.
using TOnDoneStream = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, std::string& Stream,
                                         int32_t StreamSize, const std::string& Url)>;
// A piece of a streamed answer's body, as it arrived.
using TOnBodyPiece = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Piece)>;
// The end of a streamed download: Error is empty for a clean end, else why it ended.
using TOnStreamEnd = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Error)>;
using TDateEvent = std::function<void(TMultiHttpGrabber* Sender, int32_t UserData, std::time_t FileDate,
                                      const std::string& Url)>;

// What one download was started with.
struct TRequestInfos
{
    std::string Url;
    TOutputMode OutputMode = omStream;
    // Content length the server announced, -1 when it announced none.
    int32_t TotalSize = -1;
    TMultiHttpGrabber* Grabber = nullptr;
    int32_t UserData = 0;
    // The final answer's status code and reason phrase ("429", "Too Many Requests"); 0 and empty
    // when no answer's headers came.
    int32_t StatusCode = 0;
    std::string ReasonPhrase;
};

class TMultiHttpGrabber
{
public:
    // The text of every failure to send the request or to get the answer's headers.
    static constexpr const char* UnableToConnect = "Unable to connect";
    // Body bytes handed over per OnProgress step.
    static constexpr int32_t BlockSize = 513;
    // The largest answer body taken; a longer one is cut off and reported through OnError.
    static constexpr std::size_t DefaultMaxAnswerSize = std::size_t(64) * 1024 * 1024;

    explicit TMultiHttpGrabber(std::shared_ptr<TDispatcher> Dispatcher);
    ~TMultiHttpGrabber();
    TMultiHttpGrabber(const TMultiHttpGrabber&) = delete;
    TMultiHttpGrabber& operator=(const TMultiHttpGrabber&) = delete;

    // Properties. Agent, Url, Referer, UserName, Password, OutputMode, Method, PostData, Headers,
    // MaxAnswerSize and the time-outs are read when Download is called; FileName when a download
    // completes.
    std::string Agent = "TMultiHttpGrabber Component";
    // "http://" (any case) is optional; "https://" (any case) fetches over TLS with the
    // certificate checked. An explicit port after the host is used; otherwise 80 (443 for TLS).
    // "dict://HOST:PORT/d:WORD:DATABASE" (also /m:, /show:db) asks a DICT server: the body is
    // the server's raw answer, status lines included; StatusCode stays 0, and a server that
    // cannot be reached is "Unable to connect" as for HTTP.
    std::string Url;
    std::string Referer;
    std::string Password;
    std::string UserName;
    TOutputMode OutputMode = omStream;
    std::string FileName;
    // "POST" sends PostData as the request body (with the Content-Type that Headers name, else
    // application/x-www-form-urlencoded); anything else is a GET.
    std::string Method = "GET";
    std::string PostData;
    // Extra request header lines, "Name: value", sent as written (a line break becomes a blank).
    std::vector<std::string> Headers;
    std::size_t MaxAnswerSize = DefaultMaxAnswerSize;
    // Milliseconds allowed to resolve the name and connect.
    int32_t ConnectTimeout = 30000;
    // Milliseconds without a single byte arriving after which the transfer counts as failed.
    int32_t IdleTimeout = 60000;
    // A streamed download (a language model's answer, which may take minutes in all) hands each
    // piece of its body over through OnBodyPiece as it arrives, keeps none of it, and ends with
    // exactly one OnStreamEnd, unless it was stopped (Stop, or the grabber's destruction): then
    // nothing more is raised for it. It raises no OnProgress, OnDoneFile, OnDoneStream,
    // OnEmptyAnswer or OnError; the status events come as for any download. Its OnStreamEnd
    // says UnableToConnect when no answer's headers came, SilenceText(IdleTimeout) when the
    // service went quiet, the size cap's text when the body went past MaxAnswerSize (the
    // streamed bytes count), and the transfer's failure when the connection broke. While
    // OnBodyPiece and OnStreamEnd run, CurrentRequest tells the answer's status.
    bool Streamed = false;

    // Events; an unassigned one is skipped. Exceptions thrown by a handler stay inside the
    // grabber: one from OnProgress abandons that download quietly, others are dropped.
    TUrlEvent OnResolvingName;
    TUrlResolved OnResolvedName;
    TUrlEvent OnConnectingToServer;
    TUrlEvent OnConnectedToServer;
    TUrlEvent OnSendingRequest;
    TUrlSent OnRequestSent;
    TUrlEvent OnReceivingResponse;
    TUrlSent OnReceivedResponse;
    TUrlEvent OnClosingConnection; // never raised
    TUrlEvent OnRequestComplete;   // never raised
    TUrlRedirect OnRedirect;
    TOnProgress OnProgress;
    TOnDoneFile OnDoneFile;
    TOnDoneStream OnDoneStream;
    TUrlEventError OnError;
    // Raised at completion when the answer's headers came and its body was empty (where
    // nothing else is raised); CurrentRequest tells the status.
    TUrlEvent OnEmptyAnswer;
    // Never raised: "the connection closed" is no sign that an answer was delivered.
    TUrlEvent OnClosedConnection;
    TDateEvent OnDateRetrieved; // never raised
    TOnBodyPiece OnBodyPiece;
    TOnStreamEnd OnStreamEnd;

    // Starts one download of the current Url and returns at once. An address that cannot be
    // used at all is reported through OnError before this returns, and nothing is started.
    // Call on the GUI thread.
    void Download(int32_t UserData);

    // Stops at once every running download started with UserData: its connection is closed and
    // nothing more is raised for it. Also from inside one of its own handlers. Returns whether
    // there was one. Call on the GUI thread.
    bool Stop(int32_t UserData);

    // The end of a streamed download whose service sent nothing for Milliseconds:
    // "The service sent nothing for 60 seconds."
    static std::string SilenceText(int32_t Milliseconds);

    // Downloads started and not yet completed.
    int32_t RunningCount() const { return FRunningCount; }
    bool Working() const { return FRunningCount > 0; }

    // The download whose completion or error is being reported, while its OnDoneFile,
    // OnDoneStream, OnEmptyAnswer or OnError handler runs; null otherwise (also for an error that Download
    // reports before anything was started). Its StatusCode and ReasonPhrase tell how the server
    // answered.
    const TRequestInfos* CurrentRequest() const { return FCurrent; }

private:
    friend class TMultiHttpThread;

    void RaiseError(int32_t UserData, const std::string& Url, const std::string& Error);
    void Complete(TMultiHttpThread& Thread);
    // Copies the spooled body into the file Name; returns an error text, empty on success.
    static std::string WriteAnswerFile(int Spool, const std::string& Name);
    void ReapFinished();

    std::shared_ptr<TDispatcher> FDispatcher;
    int32_t FRunningCount = 0;
    const TRequestInfos* FCurrent = nullptr;
    std::list<std::unique_ptr<TMultiHttpThread>> FThreads;
};
