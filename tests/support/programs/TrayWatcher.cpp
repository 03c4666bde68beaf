/*
 * Serves the watcher as a virtual object, so every call to its path, the properties interface
 * included, reaches handleMessage. Registered items accumulate in FItems, which feeds the
 * RegisteredStatusNotifierItems property and is never emptied. main registers the object before
 * the service name and writes "ready" only after both succeed.
 */
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>

#include <cstdio>

// A stand-in for the StatusNotifierWatcher that a desktop's panel runs: it takes the registration
// of tray icons (StatusNotifierItem) on the session bus and writes each one, a line a service, to
// the file named first on its command line as "item <service>". The file holds "ready" once the
// watcher answers.
namespace {

const char* const WatcherService = "org.kde.StatusNotifierWatcher";
const char* const WatcherPath = "/StatusNotifierWatcher";
const char* const WatcherInterface = "org.kde.StatusNotifierWatcher";

class TWatcher : public QDBusVirtualObject
{
public:
    explicit TWatcher(QString FileName) : FFileName(std::move(FileName)) {}

    // Reopens the file in append mode for each line, so lines keep call order and a reader sees
    // each one as it is written. A line is dropped without notice when the file cannot be opened.
    void Note(const QString& Line)
    {
        QFile file(FFileName);
        if (file.open(QIODevice::Append))
            file.write((Line + QLatin1Char('\n')).toUtf8());
    }

    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override
    {
        const QString member = Message.member();
        // GetAll returns the whole map, and Get looks up its second argument; the interface name
        // in the first is not checked. Any other member, or an unknown name, gets an
        // UnknownProperty error.
        if (Message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            const QVariantMap all = Properties();
            if (member == QLatin1String("GetAll"))
                return Connection.send(Message.createReply(QVariant::fromValue(all)));
            const QString name = Message.arguments().value(1).toString();
            if (member != QLatin1String("Get") || !all.contains(name))
                return Connection.send(Message.createErrorReply(QDBusError::UnknownProperty, name));
            return Connection.send(Message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
        }
        if (member == QLatin1String("RegisterStatusNotifierItem")) {
            // An item names its bus name, or only its object path on the caller's connection.
            QString item = Message.arguments().value(0).toString();
            // For example, caller ":1.42" registering "/StatusNotifierItem" is recorded as
            // ":1.42/StatusNotifierItem".
            if (item.startsWith(QLatin1Char('/')))
                item = Message.service() + item;
            // Duplicates are kept, so an item that registers twice is listed and noted twice.
            FItems << item;
            Note(QStringLiteral("item ") + item);
            // The caller gets its reply before the registration signal is sent.
            Connection.send(Message.createReply());
            QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(WatcherPath),
                                                             QString::fromLatin1(WatcherInterface),
                                                             QStringLiteral("StatusNotifierItemRegistered"));
            signal << item;
            return Connection.send(signal);
        }
        if (member == QLatin1String("RegisterStatusNotifierHost"))
            return Connection.send(Message.createReply());
        // Any other member is reported as not handled.
        return false;
    }

private:
    QVariantMap Properties() const
    {
        // A host is always reported as registered, and the protocol version is fixed at 0.
        return {{QStringLiteral("RegisteredStatusNotifierItems"), FItems},
                {QStringLiteral("IsStatusNotifierHostRegistered"), true},
                {QStringLiteral("ProtocolVersion"), 0}};
    }

    QString FFileName;
    QStringList FItems;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: parlino_tray_watcher FILE\n", stderr);
        return 2;
    }
    // The watcher lives on main's stack for the whole event loop, and the bus holds only its
    // address.
    TWatcher watcher(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object path is served before the name is taken, so a client that sees the name can
    // already call it. If either step fails, the program exits with 1 and the file never gets
    // "ready".
    if (!bus.registerVirtualObject(QString::fromLatin1(WatcherPath), &watcher) ||
        !bus.registerService(QString::fromLatin1(WatcherService))) {
        std::fprintf(stderr, "cannot serve %s: %s\n", WatcherService, qPrintable(bus.lastError().message()));
        return 1;
    }
    watcher.Note(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
