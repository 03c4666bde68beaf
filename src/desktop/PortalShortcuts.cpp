/*
 * Talks to the portal's global shortcuts interface over the session bus. The constructor
 * subscribes to Activated and to the Response of its session request, then asks for a session
 * without waiting. SessionCreated stores the session path; after that, every Bind sends the whole
 * map of keys again, and keys bound earlier are sent as soon as the session arrives. Activated
 * runs a stored callback only for presses in this session, and the destructor closes the session
 * without waiting. Trigger turns a Qt key sequence into the portal's trigger text.
 */
#include "PortalShortcuts.h"

#include "PortalBus.h"
#include "X11Keys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QList>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Serves as both handle_token and session_handle_token in CreateSession. RequestPath(Token) must
// therefore match the path on which the Response is awaited.
const QString Token = QStringLiteral("parlino");

struct TPortalShortcut
{
    QString Id;
    QVariantMap Properties;
};

} // namespace

// Written outside the anonymous namespace, where Qt's macro must stand. The D-Bus registration
// itself happens in the constructor.
Q_DECLARE_METATYPE(TPortalShortcut)

namespace {

// Marshalled as a structure of a string and a dictionary, the element type of the list that
// BindShortcuts takes.
QDBusArgument& operator<<(QDBusArgument& Argument, const TPortalShortcut& Shortcut)
{
    Argument.beginStructure();
    Argument << Shortcut.Id << Shortcut.Properties;
    Argument.endStructure();
    return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TPortalShortcut& Shortcut)
{
    Argument.beginStructure();
    Argument >> Shortcut.Id >> Shortcut.Properties;
    Argument.endStructure();
    return Argument;
}

} // namespace

bool TPortalShortcuts::Offered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!PortalReachable(bus, Service))
        return false;
    QDBusInterface properties(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    // Asked at start: a portal that hangs must not hold the program up for long.
    properties.setTimeout(2000);
    // Any proper reply to reading the interface's version property counts as offered; the value
    // itself is not looked at.
    const QDBusMessage reply = properties.call(QStringLiteral("Get"), Interface, QStringLiteral("version"));
    return reply.type() == QDBusMessage::ReplyMessage;
}

TPortalShortcuts::TPortalShortcuts()
{
    // Must come before SendBindings marshals a QList of these shortcuts.
    qDBusRegisterMetaType<TPortalShortcut>();
    qDBusRegisterMetaType<QList<TPortalShortcut>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(Service, Path, Interface, QStringLiteral("Activated"), this,
                SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // Listening before asking: the answer may come before the call returns.
    bus.connect(Service, RequestPath(Token), RequestInterface, QStringLiteral("Response"), this,
                SLOT(SessionCreated(uint, QVariantMap)));
    QDBusMessage create = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), Token}, {QStringLiteral("session_handle_token"), Token}};
    // The reply is ignored, because the session handle arrives through the Response signal
    // connected above.
    bus.asyncCall(create);
}

TPortalShortcuts::~TPortalShortcuts()
{
    // No session was ever stored, so there is nothing to close.
    if (FSession.isEmpty())
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(Service, FSession, QStringLiteral("org.freedesktop.portal.Session"),
                                                        QStringLiteral("Close"));
    QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
}

QString TPortalShortcuts::RequestPath(const QString& RequestToken)
{
    // A unique bus name such as ":1.42" loses its colon and has its dots replaced, giving
    // ".../request/1_42/" followed by the token.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return Path + QStringLiteral("/request/") + sender + QLatin1Char('/') + RequestToken;
}

QString TPortalShortcuts::Trigger(const QKeySequence& Key)
{
    const TX11Key key = TX11Keys::FromSequence(Key);
    // Only the first chord of Key is used. The modifiers are always written in the order CTRL,
    // ALT, SHIFT, LOGO, whatever order the sequence had.
    QStringList parts;
    if (key.Modifiers & TX11Keys::ControlMask)
        parts << QStringLiteral("CTRL");
    if (key.Modifiers & TX11Keys::Mod1Mask)
        parts << QStringLiteral("ALT");
    if (key.Modifiers & TX11Keys::ShiftMask)
        parts << QStringLiteral("SHIFT");
    if (key.Modifiers & TX11Keys::Mod4Mask)
        parts << QStringLiteral("LOGO");
    // Letters by their lower-case keysym name, other keys by Qt's name for them ("F5", "Print").
    const QString name = QKeySequence(Key[0].key()).toString(QKeySequence::PortableText);
    // A one-character name such as "E" becomes "e"; longer names such as "F5" stay as they are.
    parts << (name.size() == 1 ? name.toLower() : name);
    return parts.join(QLatin1Char('+'));
}

void TPortalShortcuts::Bind(const QString& Id, const QString& Description, const QKeySequence& Key,
                            std::function<void()> OnPressed)
{
    // Binding an existing Id replaces its entry. The full set is then sent again, not just the
    // change.
    FShortcuts[Id] = {Description, Trigger(Key), std::move(OnPressed)};
    if (!FSession.isEmpty())
        SendBindings();
}

void TPortalShortcuts::SessionCreated(uint Response, const QVariantMap& Results)
{
    // A non-zero response means no session was created. A second response after a session is
    // stored is ignored.
    if (Response != 0 || !FSession.isEmpty())
        return;
    // Older portals hand the session over as text, newer ones as an object path.
    const QVariant handle = Results.value(QStringLiteral("session_handle"));
    // The object path is used when it converts and is non-empty; otherwise the value's text is
    // used.
    FSession = handle.canConvert<QDBusObjectPath>() && !handle.value<QDBusObjectPath>().path().isEmpty()
                   ? handle.value<QDBusObjectPath>().path()
                   : handle.toString();
    // Keys bound before the session arrived are sent now.
    if (!FSession.isEmpty() && !FShortcuts.empty())
        SendBindings();
}

void TPortalShortcuts::SendBindings()
{
    QList<TPortalShortcut> shortcuts;
    // Every stored key goes out each time, in the map's Id order.
    for (const auto& [id, shortcut] : FShortcuts)
        shortcuts.push_back({id, {{QStringLiteral("description"), shortcut.Description},
                                  {QStringLiteral("preferred_trigger"), shortcut.Trigger}}});
    QDBusMessage bind = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("BindShortcuts"));
    // The call carries the session as an object path, the list, an empty string for the parent
    // window, and a handle token of its own. Its reply is ignored.
    bind << QVariant::fromValue(QDBusObjectPath(FSession)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), Token + QStringLiteral("_bind")}};
    QDBusConnection::sessionBus().asyncCall(bind);
}

void TPortalShortcuts::Activated(const QDBusObjectPath& Session, const QString& Id, qulonglong, const QVariantMap&)
{
    // The signal is connected for any path, so activations from other sessions are filtered out
    // here.
    if (Session.path() != FSession)
        return;
    const auto shortcut = FShortcuts.find(Id);
    // Unknown Ids and empty callbacks are ignored.
    if (shortcut != FShortcuts.end() && shortcut->second.OnPressed)
        shortcut->second.OnPressed();
}
