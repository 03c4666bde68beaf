#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;

// One Parlino per user session. The first start holds a lock file and listens on a local socket
// beside it; a later start finds the lock held, asks the holder over the socket to show its
// window, and ends. A lock left by a process that no longer runs is taken over, together with
// the socket that process left behind.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum TStart {
        stFirst,       // this process is the session's Parlino: go on starting
        stHandedOver,  // the running Parlino has shown its window: end this one
        stNoAnswer,    // a running Parlino holds the lock but did not show its window
    };

    // Folder holds the lock file and the socket; by default the user's runtime folder
    // ($XDG_RUNTIME_DIR), which is private to the user and emptied at logout.
    explicit TSingleInstance(const QString& Folder = QString(), QObject* Parent = nullptr);
    ~TSingleInstance() override;

    TStart Start();

    // No later start is answered from here on; they wait for the lock, which goes with this
    // object, and then take the session.
    void StopServing();

    // Runs on the first instance for every later start; returns whether the window is shown now.
    // It must not throw: it runs straight from the socket's signal.
    std::function<bool()> OnShowRequest;

    QString LockFileName() const { return FFolder + QStringLiteral("/parlino.lock"); }
    QString SocketName() const { return FFolder + QStringLiteral("/parlino.socket"); }

    static QString DefaultFolder();

    // The one request and its answers on the socket, each a line.
    static constexpr const char* ShowRequest = "show\n";
    static constexpr const char* ShownAnswer = "shown\n";
    static constexpr const char* NotShownAnswer = "not shown\n";

    // How long a later start waits for the holder of the lock to take its request, in total.
    static constexpr int HandOverTimeoutMs = 5000;

private:
    enum THandOver { hoShown, hoNotShown, hoNoContact };

    bool Listen();
    THandOver HandOver(int TimeoutMs);
    void Serve(QLocalSocket* Socket);

    QString FFolder;
    QLockFile FLock;
    QLocalServer FServer;
};
