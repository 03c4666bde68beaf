#pragma once

#include "HTTPGetThread.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// After a successful transfer, before the picture is loaded: Sender is the TAdware, FileName the
// local picture file, FileSize the size the server announced.
using TOnDoneFileEvent =
    std::function<void(QObject* Sender, const std::string& FileName, int64_t FileSize)>;

// Fetches a banner picture over HTTP on a worker thread, keeps it in a file named "temp" plus
// the picture's extension beside the program, and shows it in the label given as Image.
// At most one transfer runs at a time.
//
//   Adware->Image = imgBanner;
//   Adware->ImageURL = "http://www.example.com/parlino/banner.gif";
//   Adware->OnProgress = [](QObject*, int64_t Total, int64_t Readed) { ... };
//   Adware->Load();
class TAdware : public QObject
{
    Q_OBJECT

public:
    // The agent string every banner request carries.
    static const char* const AgentName;

    explicit TAdware(QObject* Parent = nullptr);
    // Stops a running transfer and waits for its thread; nothing is loaded or reported after.
    ~TAdware() override;

    // Properties.
    QPointer<QLabel> Image;            // where the fetched picture is shown
    std::string LinkURL;               // kept only: nothing opens it
    TOnDoneFileEvent OnImageDone;
    TOnProgressEvent OnProgress;       // after each received chunk, on the GUI thread
    std::string AcceptTypes = "*/*";   // media types the request accepts
    bool BinaryData = false;           // without an announced length, do not read the body
    std::string ImageURL;
    bool UseCache = false;             // false: fetch from the server, past every cache
    std::string UserName;
    std::string Password;
    std::string PostQuery;             // when not empty, a form-encoded POST body
    std::string Referer;
    bool WaitThread = false;           // Load returns only after the transfer has ended

    // The folder that takes the picture file; the program's folder unless set otherwise.
    std::string ProgramFolder;

    // Starts a transfer of ImageURL. False, and nothing started, while one is running.
    bool Load();
    // Asks a running transfer to end; it then counts as failed and nothing is loaded.
    void Stop();

    bool Busy() const { return FThread != nullptr; }

    // Folder + "temp" + the extension (with its dot) of the URL's file name; query and fragment
    // are no part of the file name.
    static std::string TempFileName(const std::string& Folder, const std::string& ImageURL);

    // Runs on the GUI thread when the transfer has ended.
    void ThreadDone();

private:
    std::unique_ptr<THTTPGetThread> FThread;
    std::string FTempFile;
};
