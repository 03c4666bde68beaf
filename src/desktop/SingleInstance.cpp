#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

// A request or an answer longer than this is not ours.
constexpr qint64 MaxLine = 64;

} // namespace

TSingleInstance::TSingleInstance(const QString& Folder, QObject* Parent)
    : QObject(Parent), FFolder(Folder.isEmpty() ? DefaultFolder() : Folder), FLock(LockFileName())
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

QString TSingleInstance::DefaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

TSingleInstance::TStart TSingleInstance::Start()
{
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
        switch (HandOver(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
        case hoShown:
            return stHandedOver;
        case hoNotShown:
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

TSingleInstance::THandOver TSingleInstance::HandOver(int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(SocketName());
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return hoNoContact;
    socket.write(ShowRequest);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return hoNoContact;
    while (!socket.canReadLine() && socket.bytesAvailable() < MaxLine) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return hoNoContact;
    }
    return socket.readLine(MaxLine) == ShownAnswer ? hoShown : hoNotShown;
}

void TSingleInstance::Serve(QLocalSocket* Socket)
{
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] {
        if (!Socket->canReadLine()) {
            if (Socket->bytesAvailable() >= MaxLine)
                Socket->abort();
            return;
        }
        const QByteArray request = Socket->readLine(MaxLine);
        if (request != ShowRequest) {
            Socket->abort();
            return;
        }
        // Without a handler the window is still being built, and shows itself when it is done.
        const bool shown = !OnShowRequest || OnShowRequest();
        Socket->write(shown ? ShownAnswer : NotShownAnswer);
        Socket->disconnectFromServer();
    });
}
