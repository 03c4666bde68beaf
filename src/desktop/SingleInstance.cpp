#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A request name or an answer longer than this is not ours.
constexpr qint64 MaxName = 64;
// Nor is a request longer than this (a text to translate, in Base64).
constexpr qint64 MaxRequest = 4 * 1024 * 1024;

// "parlino", and for a named session "-" and its name with every character that does not
// belong in a file name replaced, so that each display has a lock and a socket of its own.
QString BaseName(const QString& Session)
{
    QString name = QStringLiteral("parlino");
    if (Session.isEmpty())
        return name;
    name += QLatin1Char('-');
    for (const QChar c : Session)
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-')
                    ? c
                    : QLatin1Char('_');
    return name;
}

// The address of the socket file Name; false when the name is too long for one.
bool SocketAddress(const QString& Name, sockaddr_un& Address)
{
    const QByteArray path = QFile::encodeName(Name);
    Address = {};
    Address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Waits until Socket is ready for Events or the deadline has passed; false then, or on an error.
bool WaitFor(int Socket, short Events, const QDeadlineTimer& Deadline)
{
    for (;;) {
        pollfd ready{Socket, Events, 0};
        const int result = ::poll(&ready, 1, static_cast<int>(qMax<qint64>(0, Deadline.remainingTime())));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

QByteArray EncodeRequest(const TInstanceRequest& Request)
{
    QByteArray line = Request.Name.toUtf8();
    if (!Request.Argument.isNull())
        line += ' ' + Request.Argument.toUtf8().toBase64();
    return line + '\n';
}

} // namespace

struct TSingleInstance::TPeer
{
    int Socket = -1;
    QByteArray Input;
    // A child of the instance; it may be the one whose signal is being handled, so it goes
    // once the event loop has it back.
    QSocketNotifier* Readable = nullptr;

    ~TPeer()
    {
        if (Readable) {
            Readable->setEnabled(false);
            Readable->deleteLater();
        }
        if (Socket >= 0)
            ::close(Socket);
    }
};

TSingleInstance::TSingleInstance(const QString& Folder, QObject* Parent, const QString& Session)
    : QObject(Parent),
      FFolder(Folder.isEmpty() ? DefaultFolder() : Folder),
      FBaseName(BaseName(Session)),
      FLock(LockFileName())
{
    // Only a lock whose process has gone counts as stale: a Parlino that has run for weeks
    // still holds its session.
    FLock.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance()
{
    StopServing();
    FPeers.clear();
}

void TSingleInstance::StopServing()
{
    if (FListener < 0)
        return;
    FListening.reset();
    ::close(FListener);
    FListener = -1;
    QFile::remove(SocketName());
}

void TSingleInstance::Accept(const QString& Name, THandler Handler)
{
    FHandlers[Name] = std::move(Handler);
}

QString TSingleInstance::DefaultSession()
{
    // A Wayland session with XWayland runs the program on X11 (see QtPlatformChoice), so the
    // X display names the session wherever there is one.
    const QString x = qEnvironmentVariable("DISPLAY");
    return x.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x;
}

QString TSingleInstance::DefaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

TSingleInstance::TStart TSingleInstance::Start(const TInstanceRequest& Request)
{
    const QByteArray request = EncodeRequest(Request);
    QDir().mkpath(FFolder);
    const QDeadlineTimer deadline(HandOverTimeoutMs);
    for (;;) {
        // tryLock removes a lock whose process no longer runs before it gives up.
        if (FLock.tryLock(0)) {
            // Without a socket this Parlino still runs; a later start then cannot reach it.
            Listen();
            return stFirst;
        }
        if (FLock.error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock at all (read-only, full): run rather than refuse.
            return stFirst;
        }
        // The holder may be between taking the lock and listening: try again for a while.
        switch (HandOver(request, static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
        case hoTaken:
            return stHandedOver;
        case hoNotTaken:
            return stNoAnswer;
        case hoNoContact:
            break;
        }
        if (deadline.hasExpired())
            return stNoAnswer;
        QThread::msleep(100);
    }
}

bool TSingleInstance::Listen()
{
    sockaddr_un address;
    if (!SocketAddress(SocketName(), address))
        return false;
    // Holding the lock, any socket file left here belongs to a Parlino that has gone.
    ::unlink(address.sun_path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    // Made for this user alone from the start: no other user may hand requests over.
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(listener, SOMAXCONN) != 0) {
        ::close(listener);
        return false;
    }
    FListener = listener;
    FListening = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    connect(FListening.get(), &QSocketNotifier::activated, this, [this] { AcceptPeers(); });
    return true;
}

TSingleInstance::THandOver TSingleInstance::HandOver(const QByteArray& Request, int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    sockaddr_un address;
    if (!SocketAddress(SocketName(), address))
        return hoNoContact;
    // A connection like the ones served, closed with it.
    TPeer server;
    server.Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server.Socket < 0 ||
        ::connect(server.Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return hoNoContact;
    for (qsizetype sent = 0; sent < Request.size();) {
        const ssize_t n = ::send(server.Socket, Request.constData() + sent, static_cast<std::size_t>(Request.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return hoNoContact;
        else if (!WaitFor(server.Socket, POLLOUT, deadline))
            return hoNoContact;
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < MaxName) {
        char piece[MaxName];
        const ssize_t n = ::recv(server.Socket, piece, sizeof piece, 0);
        if (n > 0)
            answer.append(piece, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return hoNoContact;
        else if (!WaitFor(server.Socket, POLLIN, deadline))
            return hoNoContact;
    }
    return answer.left(answer.indexOf('\n') + 1) == TakenAnswer ? hoTaken : hoNotTaken;
}

void TSingleInstance::AcceptPeers()
{
    for (;;) {
        const int socket = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto peer = std::make_unique<TPeer>();
        peer->Socket = socket;
        peer->Readable = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        const uint64_t id = ++FLastPeer;
        connect(peer->Readable, &QSocketNotifier::activated, this, [this, id] { ServeRequest(id); });
        FPeers[id] = std::move(peer);
    }
}

void TSingleInstance::ServeRequest(uint64_t Peer)
{
    TPeer& peer = *FPeers.at(Peer);
    bool ended = false;
    for (;;) {
        char piece[64 * 1024];
        const ssize_t n = ::recv(peer.Socket, piece, sizeof piece, 0);
        if (n > 0) {
            peer.Input.append(piece, n);
            if (peer.Input.size() > MaxRequest + 1)
                break;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ended = n == 0 || errno != EAGAIN;
            break;
        }
    }
    const auto cutOff = [&] { FPeers.erase(Peer); };
    // The name is judged as soon as it is there, so a stranger is cut off before it sends much.
    const QByteArray head = peer.Input.left(MaxName + 1);
    qsizetype nameEnd = head.indexOf(' ');
    const qsizetype lineEnd = head.indexOf('\n');
    if (nameEnd < 0 || (lineEnd >= 0 && lineEnd < nameEnd))
        nameEnd = lineEnd;
    if (nameEnd < 0) {
        if (head.size() > MaxName || ended)
            cutOff();
        return;
    }
    const auto handler = FHandlers.find(QString::fromUtf8(head.left(nameEnd)));
    if (handler == FHandlers.end()) {
        cutOff();
        return;
    }
    const qsizetype end = peer.Input.indexOf('\n');
    if (end < 0 || end > MaxRequest) {
        if (peer.Input.size() > MaxRequest || ended)
            cutOff();
        return;
    }
    const QByteArray line = peer.Input.left(end);
    QString argument;
    if (line.size() > nameEnd) {
        const auto decoded = QByteArray::fromBase64Encoding(line.mid(nameEnd + 1), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            cutOff();
            return;
        }
        argument = QString::fromUtf8(*decoded);
    }
    // A handler that runs an event loop (a box) must not see this connection again meanwhile;
    // a later start that has hung up by then gets no answer, and no signal comes of it.
    peer.Readable->setEnabled(false);
    const char* answer = handler->second(argument) ? TakenAnswer : NotTakenAnswer;
    [[maybe_unused]] const ssize_t sent = ::send(peer.Socket, answer, std::strlen(answer), MSG_NOSIGNAL);
    FPeers.erase(Peer);
}
