#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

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

QByteArray EncodeRequest(const TInstanceRequest& Request)
{
    QByteArray line = Request.Name.toUtf8();
    if (!Request.Argument.isNull())
        line += ' ' + Request.Argument.toUtf8().toBase64();
    return line + '\n';
}

} // namespace

TSingleInstance::TSingleInstance(const QString& Folder, QObject* Parent, const QString& Session)
    : QObject(Parent),
      FFolder(Folder.isEmpty() ? DefaultFolder() : Folder),
      FBaseName(BaseName(Session)),
      FLock(LockFileName())
{
    // Only a lock whose process has gone counts as stale: a Parlino that has run for weeks
    // still holds its session.
    FLock.setStaleLockTime(0);
    connect(&FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = FServer.nextPendingConnection())
            Serve(socket);
    });
}

TSingleInstance::~TSingleInstance()
{
    StopServing();
}

void TSingleInstance::StopServing()
{
    FServer.close();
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
    // Holding the lock, any socket file left here belongs to a Parlino that has gone.
    QLocalServer::removeServer(SocketName());
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    return FServer.listen(SocketName());
}

TSingleInstance::THandOver TSingleInstance::HandOver(const QByteArray& Request, int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(SocketName());
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return hoNoContact;
    socket.write(Request);
    while (socket.bytesToWrite() > 0)
        if (deadline.hasExpired() || !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return hoNoContact;
    while (!socket.canReadLine() && socket.bytesAvailable() < MaxName) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return hoNoContact;
    }
    return socket.readLine(MaxName) == TakenAnswer ? hoTaken : hoNotTaken;
}

void TSingleInstance::Serve(QLocalSocket* Socket)
{
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] { ServeRequest(Socket); });
}

void TSingleInstance::ServeRequest(QLocalSocket* Socket)
{
    // The name is judged as soon as it is there, so a stranger is cut off before it sends much.
    const QByteArray head = Socket->peek(MaxName + 1);
    qsizetype nameEnd = head.indexOf(' ');
    const qsizetype lineEnd = head.indexOf('\n');
    if (nameEnd < 0 || (lineEnd >= 0 && lineEnd < nameEnd))
        nameEnd = lineEnd;
    if (nameEnd < 0) {
        if (head.size() > MaxName)
            Socket->abort();
        return;
    }
    const auto handler = FHandlers.find(QString::fromUtf8(head.left(nameEnd)));
    if (handler == FHandlers.end()) {
        Socket->abort();
        return;
    }
    if (!Socket->canReadLine()) {
        if (Socket->bytesAvailable() > MaxRequest)
            Socket->abort();
        return;
    }
    const QByteArray line = Socket->readLine(MaxRequest + 1).chopped(1);
    QString argument;
    if (line.size() > nameEnd) {
        const auto decoded = QByteArray::fromBase64Encoding(line.mid(nameEnd + 1), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            Socket->abort();
            return;
        }
        argument = QString::fromUtf8(*decoded);
    }
    // A handler that runs an event loop (a box) lets the later start hang up meanwhile, and the
    // socket is deleted then: answer only through a guard that knows.
    const QPointer<QLocalSocket> socket(Socket);
    const bool taken = handler->second(argument);
    if (!socket)
        return;
    socket->write(taken ? TakenAnswer : NotTakenAnswer);
    socket->disconnectFromServer();
}
