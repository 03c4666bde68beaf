#include "Adware.h"

#include "BannerPicture.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>

#include <exception>

const char* const TAdware::AgentName = "Morvane TAdware Component";

TAdware::TAdware(QObject* Parent) : QObject(Parent)
{
    if (QCoreApplication::instance())
        ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
}

TAdware::~TAdware()
{
    if (!FThread)
        return;
    Stop();
    // ThreadDone must never reach a component that is going away.
    disconnect(FThread.get(), nullptr, this, nullptr);
    FThread.reset(); // waits for the worker to end
}

std::string TAdware::TempFileName(const std::string& Folder, const std::string& ImageURL)
{
    const THTTPGetThread::TUrlParts parts = THTTPGetThread::SplitUrl(ImageURL);
    // Without a host there is no path either, and a host's dots make no extension.
    const std::string path =
        parts.Host.empty() ? std::string() : parts.Object.substr(0, parts.Object.find_first_of("?#"));
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);

    std::string folder = Folder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "temp" + extension;
}

bool TAdware::Load()
{
    if (FThread)
        return false;
    FTempFile = TempFileName(ProgramFolder, ImageURL);
    FThread = std::make_unique<THTTPGetThread>(AcceptTypes, AgentName, ImageURL, FTempFile, UserName,
                                               Password, PostQuery, Referer, BinaryData, UseCache,
                                               OnProgress, true);
    connect(FThread.get(), &QThread::finished, this, &TAdware::ThreadDone, Qt::QueuedConnection);
    FThread->start();
    if (WaitThread)
    {
        // Progress and the end of the transfer arrive as events; wait for them, not in a spin.
        while (FThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void TAdware::Stop()
{
    if (FThread)
        FThread->Terminate();
}

void TAdware::ThreadDone()
{
    if (!FThread)
        return;
    FThread->wait();
    try
    {
        if (FThread->Success() && FThread->ToFile())
        {
            if (OnImageDone)
                OnImageDone(this, FThread->FileName(), FThread->TotalSize());
            TBannerPicture::LoadInto(Image, FTempFile);
        }
    }
    catch (const std::exception& error)
    {
        // No exception may leave an event handler; the banner simply stays as it was.
        qWarning("banner: %s", error.what());
    }
    catch (...)
    {
        qWarning("banner: unknown error");
    }
    FThread.reset();
}
