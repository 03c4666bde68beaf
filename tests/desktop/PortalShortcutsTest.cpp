/*
 * Checks that TGlobalShortcuts asks for its keys through the desktop portal and runs the matching
 * callback when a key is activated. The portal is TFakePortal, a QDBusVirtualObject served on a
 * dbus-daemon that the suite starts once. The order of setup matters. SetUpTestSuite points
 * DBUS_SESSION_BUS_ADDRESS at the private daemon before Qt's session bus first connects, and SetUp
 * skips every test when that connection failed. OfferPortal then registers the fake under the
 * portal's path and service name on a second connection. handleMessage fills Session, BoundSession
 * and Triggers on the portal's thread; the test reads them under Mutex once TriggerCount shows the
 * bind. Press sends Activated signals for the recorded session.
 */
#include "GlobalShortcuts.h"
#include "PortalShortcuts.h"

#include "EventWait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>

// The desktop portal's global shortcuts, played by a small portal of the test's own on a private
// session bus: it opens sessions, records the keys asked for, and reports presses.

namespace {

// Registration path of the fake, and the root of the request and session paths it builds for each
// client.
const QString PortalPath = "/org/freedesktop/portal/desktop";
// Interface of the Activated signals that Press emits.
const QString ShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";

class TFakePortal : public QDBusVirtualObject
{
public:
    // FBus is kept so that Press can emit signals outside any incoming message.
    explicit TFakePortal(QDBusConnection Bus) : FBus(Bus) {}

    // Returns no introspection data, so callers can reach only the members that handleMessage
    // answers.
    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override
    {
        // Turns the caller's unique name into the path element the portal convention uses: ":1.42"
        // drops its colon and becomes "1_42".
        const QString sender = QString(Message.service()).mid(1).replace('.', '_');
        // Every property read gets the same answer, a variant holding the unsigned value 1,
        // whatever the property name.
        if (Message.member() == "Get") {
            Connection.send(Message.createReply(QVariant::fromValue(QDBusVariant(1u))));
        } else if (Message.member() == "CreateSession") {
            // The options dict is the first argument. Both tokens come from the client, so with
            // sender "1_42" and handle_token "t1" the request path is
            // "/org/freedesktop/portal/desktop/request/1_42/t1".
            const QVariantMap options = qdbus_cast<QVariantMap>(Message.arguments().at(0));
            const QString request = PortalPath + "/request/" + sender + "/" + options["handle_token"].toString();
            Session = PortalPath + "/session/" + sender + "/" + options["session_handle_token"].toString();
            // The method reply carries the request path first. The Response signal on that path
            // follows with code 0 and the session handle, which the client needs before it can
            // bind.
            Connection.send(Message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            QDBusMessage response =
                QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
            response << 0u << QVariantMap{{"session_handle", Session}};
            Connection.send(response);
        } else if (Message.member() == "BindShortcuts") {
            // The lock guards BoundSession and Triggers against the test thread, which reads them
            // while this handler runs.
            std::lock_guard<std::mutex> lock(Mutex);
            BoundSession = qdbus_cast<QDBusObjectPath>(Message.arguments().at(0)).path();
            // The second argument is an array of (id, properties) structures, so it is walked by
            // hand with beginArray and beginStructure.
            const QDBusArgument list = Message.arguments().at(1).value<QDBusArgument>();
            // A repeated bind replaces the earlier ids instead of adding to them, and an id given
            // twice leaves one entry.
            Triggers.clear();
            list.beginArray();
            while (!list.atEnd()) {
                QString id;
                QVariantMap properties;
                list.beginStructure();
                list >> id >> properties;
                list.endStructure();
                // Each entry reads "trigger / description", for example "CTRL+ALT+e / Translate
                // Selection".
                Triggers[id] = properties["preferred_trigger"].toString() + " / " + properties["description"].toString();
            }
            list.endArray();
            // The reply is a fixed request path, and no Response signal follows a bind.
            Connection.send(Message.createReply(QVariant::fromValue(QDBusObjectPath(PortalPath + "/request/x"))));
        } else {
            // Any other member is reported as not handled.
            return false;
        }
        return true;
    }

    // The test thread polls this while the portal thread may be writing Triggers, hence the lock.
    std::size_t TriggerCount()
    {
        std::lock_guard<std::mutex> lock(Mutex);
        return Triggers.size();
    }

    // Sends Activated with the last created session, the given id, a timestamp of 0 and empty
    // options. It goes out on the portal's own connection, so it comes from the portal's name.
    void Press(const QString& Id)
    {
        QDBusMessage activated = QDBusMessage::createSignal(PortalPath, ShortcutsInterface, "Activated");
        activated << QVariant::fromValue(QDBusObjectPath(Session)) << Id << qulonglong(0) << QVariantMap();
        FBus.send(activated);
    }

    // Written on the portal's thread; read once BindShortcuts has been seen.
    std::mutex Mutex;
    // Path built by the last CreateSession; Press and the session check both depend on it.
    QString Session;
    // Session path that the client passed to BindShortcuts.
    QString BoundSession;
    // Maps each shortcut id to its "trigger / description" text from the latest bind.
    std::map<QString, QString> Triggers;

private:
    QDBusConnection FBus;
};

class PortalShortcutsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A private session bus for the whole program: Qt connects to the session bus once.
        // Never the user's own bus, whatever happens below.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        // The program is made to behave as if it ran under a Wayland session; the test without a
        // portal relies on this to expect bdUnsupported.
        setenv("WAYLAND_DISPLAY", "wayland-test", 1);
        Daemon = new QProcess;
        Daemon->start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        // If the daemon does not start or print, the address keeps pointing at the nonexistent
        // path. The session bus then fails to connect, and SetUp skips each test.
        if (!Daemon->waitForStarted(5000) || !Daemon->waitForReadyRead(5000))
            return;
        // With --print-address the first line of the daemon's output is its bus address.
        const QByteArray address = Daemon->readLine().trimmed();
        setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    }

    static void TearDownTestSuite()
    {
        // Destroying the QProcess ends the daemon, which takes every name and object on it with
        // it.
        delete Daemon;
        Daemon = nullptr;
    }

    void SetUp() override
    {
        // The check runs in every test, because a failed daemon start in SetUpTestSuite leaves
        // this connection down.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no private D-Bus session bus (is dbus-daemon installed?)";
    }

    // Puts the portal on the bus as the desktop's portal service. It answers from a thread of its
    // own, since the program asks some things of it synchronously.
    void OfferPortal()
    {
        // A second, named connection gives the fake its own unique name apart from the program's
        // default session connection, so calls to the portal pass through the daemon.
        Bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "portal"));
        Portal = std::make_unique<TFakePortal>(*Bus);
        // The thread is started before the portal is moved onto it, and both happen before
        // registration, so no message arrives while the portal is still on the test thread.
        PortalThread.start();
        Portal->moveToThread(&PortalThread);
        // The object is registered before the service name is taken, so any call addressed to the
        // name finds a handler.
        ASSERT_TRUE(Bus->registerVirtualObject(PortalPath, Portal.get()));
        ASSERT_TRUE(Bus->registerService("org.freedesktop.portal.Desktop"));
    }

    // Releases the name and the object before the "portal" connection is dropped. The thread is
    // quit and joined even in tests that never called OfferPortal.
    void TearDown() override
    {
        if (Bus) {
            Bus->unregisterService("org.freedesktop.portal.Desktop");
            Bus->unregisterObject(PortalPath);
            QDBusConnection::disconnectFromBus("portal");
        }
        PortalThread.quit();
        PortalThread.wait();
    }

    // One daemon is shared by every test in the suite; it is created in SetUpTestSuite and deleted
    // in TearDownTestSuite.
    static QProcess* Daemon;
    std::unique_ptr<QDBusConnection> Bus;
    std::unique_ptr<TFakePortal> Portal;
    QThread PortalThread;
};

QProcess* PortalShortcutsTest::Daemon = nullptr;

} // namespace

TEST_F(PortalShortcutsTest, KeysAreAskedForInASessionAndActivationsRunThem)
{
    OfferPortal();
    TGlobalShortcuts shortcuts;
    int selections = 0, others = 0;
    EXPECT_EQ(shortcuts.Bind("translate-selection", "Translate Selection", QKeySequence("Ctrl+Alt+E"), [&] { ++selections; }),
              TGlobalShortcuts::bdBound);
    EXPECT_EQ(shortcuts.Bind("other", "Other", QKeySequence("Shift+F9"), [&] { ++others; }), TGlobalShortcuts::bdBound);

    // Two triggers recorded means the session was created and both keys went into the bind.
    ASSERT_TRUE(RunEventsUntil([&] { return Portal->TriggerCount() == 2; }, 5000));
    {
        std::lock_guard<std::mutex> lock(Portal->Mutex);
        // The bind must name the session the portal handed out in its Response.
        EXPECT_EQ(Portal->BoundSession, Portal->Session);
        EXPECT_EQ(Portal->Triggers["translate-selection"], "CTRL+ALT+e / Translate Selection");
        EXPECT_EQ(Portal->Triggers["other"], "SHIFT+F9 / Other");
    }

    // Each press runs only its own callback: selections is still 1 after "other" is pressed.
    Portal->Press("translate-selection");
    ASSERT_TRUE(RunEventsUntil([&] { return selections == 1; }, 5000));
    Portal->Press("other");
    ASSERT_TRUE(RunEventsUntil([&] { return others == 1; }, 5000));
    EXPECT_EQ(selections, 1);
}

// OfferPortal is not called, so no one holds the portal's name on the private bus; with
// WAYLAND_DISPLAY set, binding is expected to report bdUnsupported.
TEST_F(PortalShortcutsTest, WithoutAPortalAWaylandSessionHasNoGlobalKeys)
{
    TGlobalShortcuts shortcuts;
    EXPECT_EQ(shortcuts.Bind("translate-selection", "Translate Selection", QKeySequence("Ctrl+Alt+E"), [] {}),
              TGlobalShortcuts::bdUnsupported);
}

// In the portal's syntax, modifiers are upper case and Meta becomes LOGO. Letter keys are lower
// case, and named keys such as F12 or Print keep Qt's spelling.
TEST(PortalTriggerTest, KeysAreWrittenInThePortalsSyntax)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ctrl+Alt+E", "CTRL+ALT+e"}, {"Meta+T", "LOGO+t"}, {"Ctrl+Shift+F12", "CTRL+SHIFT+F12"}, {"Alt+Print", "ALT+Print"},
    };
    for (const auto& [key, trigger] : cases)
        EXPECT_EQ(TPortalShortcuts::Trigger(QKeySequence(key)).toStdString(), trigger) << key;
}
