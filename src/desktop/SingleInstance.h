#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

// One request that a later start hands to the session's Parlino: a name ("show",
// "translate", ...) and, for some, a text.
struct TInstanceRequest
{
    QString Name;
    QString Argument;
};

// One Parlino per desktop session. The first start holds a lock file and listens on a local
// socket beside it, both named after the session's display; a later start finds the lock held,
// hands its request to the holder over the socket, waits for the holder to confirm that it took
// it, and ends. A lock left by a process that no longer runs is taken over, together with the
// socket that process left behind.
//
// Requests are registered by name with Accept; a request of any other name is cut off unanswered.
// On the socket a request is one line, its name alone or its name, a blank and the argument in
// Base64; the answer is one line, "taken" or "not taken". The socket is a plain Unix one: the
// start pays for no network library.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum TStart {
        stFirst,       // this process is the session's Parlino: go on starting
        stHandedOver,  // the running Parlino took the request: end this one
        stNoAnswer,    // a running Parlino holds the lock but did not take the request
    };

    // Folder holds the lock file and the socket; by default the user's runtime folder
    // ($XDG_RUNTIME_DIR), which is private to the user and emptied at logout. Session names
    // the desktop session; by default the display from the environment (DefaultSession).
    explicit TSingleInstance(const QString& Folder = QString(), QObject* Parent = nullptr,
                             const QString& Session = DefaultSession());
    ~TSingleInstance() override;

    // Claims the session, or hands Request to the Parlino that holds it.
    TStart Start(const TInstanceRequest& Request = {QString::fromLatin1(ShowRequest), QString()});

    // No later start is answered from here on; they wait for the lock, which goes with this
    // object, and then take the session.
    void StopServing();

    // Runs on the first instance for each later start that hands over a request of this name;
    // returns whether the request was taken. It must not throw: it runs straight from the
    // socket's signal.
    using THandler = std::function<bool(const QString& Argument)>;
    void Accept(const QString& Name, THandler Handler);

    QString LockFileName() const { return FFolder + QStringLiteral("/") + FBaseName + QStringLiteral(".lock"); }
    QString SocketName() const { return FFolder + QStringLiteral("/") + FBaseName + QStringLiteral(".socket"); }

    static QString DefaultFolder();
    // The display of this desktop session: X11's DISPLAY, else WAYLAND_DISPLAY, else empty.
    static QString DefaultSession();

    static constexpr const char* ShowRequest = "show";
    static constexpr const char* TakenAnswer = "taken\n";
    static constexpr const char* NotTakenAnswer = "not taken\n";

    // How long a later start waits for the holder of the lock to take its request, in total.
    static constexpr int HandOverTimeoutMs = 5000;

private:
    enum THandOver { hoTaken, hoNotTaken, hoNoContact };
    // One later start's connection.
    struct TPeer;

    bool Listen();
    THandOver HandOver(const QByteArray& Request, int TimeoutMs);
    // Takes the connections waiting on the listening socket.
    void AcceptPeers();
    // Reads what Peer sent and answers its request once it is whole.
    void ServeRequest(uint64_t Peer);

    QString FFolder;
    QString FBaseName;
    QLockFile FLock;
    int FListener = -1;
    std::unique_ptr<QSocketNotifier> FListening;
    std::map<uint64_t, std::unique_ptr<TPeer>> FPeers;
    uint64_t FLastPeer = 0;
    std::map<QString, THandler> FHandlers;
};
