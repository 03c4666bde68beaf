#pragma once

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// Progress of a transfer: Sender is the transfer thread, TotalSize the size the server announced
// (0 when it announced none), Readed the bytes received so far. Runs on the GUI thread.
using TOnProgressEvent = std::function<void(QObject* Sender, int64_t TotalSize, int64_t Readed)>;

// One HTTP/1.0 GET or POST on a thread of its own, the body going to a file (or into a string).
// Create it on the GUI thread, fill it through the constructor, connect finished(), then start().
// Progress calls run on the GUI thread while the worker waits for them; Terminate() asks the
// worker to end at its next stop check, including while it waits for the network or for a
// progress call.
class THTTPGetThread : public QThread
{
    Q_OBJECT

public:
    struct TUrlParts
    {
        std::string Host;   // may carry ":port"; empty when the URL has no "/" after the scheme
        std::string Object; // from the first "/" on
    };

    THTTPGetThread(const std::string& AcceptTypes, const std::string& Agent, const std::string& URL,
                   const std::string& FileName, const std::string& UserName,
                   const std::string& Password, const std::string& PostQuery,
                   const std::string& Referer, bool BinaryData, bool UseCache,
                   TOnProgressEvent OnProgress, bool ToFile, QObject* Parent = nullptr);
    // Terminates the transfer and waits for the worker to end.
    ~THTTPGetThread() override;

    // Host and object path of a URL, with or without the "http://" prefix.
    static TUrlParts SplitUrl(const std::string& Url);

    // Asks the worker to end at its next stop check; the transfer then counts as failed.
    // Callable from any thread.
    void Terminate();
    bool Terminated() const { return FTerminated.load(); }

    // Results, meaningful once the worker has ended.
    bool Success() const { return FSuccess.load() && !FTerminated.load(); }
    int64_t TotalSize() const { return FTotalSize; }
    int64_t Readed() const { return FReaded; }
    const std::string& Result() const { return FResult; }
    const std::string& FileName() const { return FFileName; }
    bool ToFile() const { return FToFile; }

protected:
    void run() override;

private:
    class TTransfer;
    friend class TTransfer;

    // Runs Fn on the GUI thread and waits for it; gives up waiting when the transfer is
    // terminated. An exception thrown by Fn is raised again here, on the worker.
    void Synchronize(const std::function<void()>& Fn);

    // Inputs, fixed at creation.
    const std::string FAcceptTypes;
    const std::string FAgent;
    const std::string FURL;
    const std::string FFileName;
    const std::string FUserName;
    const std::string FPassword;
    const std::string FPostQuery;
    const std::string FReferer;
    const bool FBinaryData;
    const bool FUseCache;
    const TOnProgressEvent FOnProgress;
    const bool FToFile;

    // Outputs, written by the worker only.
    std::atomic<bool> FSuccess{false};
    int64_t FTotalSize = 0;
    int64_t FReaded = 0;
    std::string FResult;

    std::atomic<bool> FTerminated{false};
    // Guards the hand-over of progress calls and the wake-up of the worker's network wait.
    std::mutex FLock;
    std::condition_variable FSyncDone;
    void* FWaker = nullptr; // the worker's curl multi handle while it exists
};
