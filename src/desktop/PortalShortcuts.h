#pragma once

#include <QDBusObjectPath>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

// Global keys through the desktop portal (org.freedesktop.portal.GlobalShortcuts), for Wayland
// sessions, where a program cannot grab keys itself. One session is opened with the portal; the
// keys are asked for in it, with their preferred triggers, and the portal reports presses as
// activations. The desktop may ask the user or choose other keys; a key it does not give simply
// never fires.
class TPortalShortcuts : public QObject
{
    Q_OBJECT

public:
    TPortalShortcuts();
    ~TPortalShortcuts() override;

    // Whether the session bus has a portal with global shortcuts.
    static bool Offered();

    void Bind(const QString& Id, const QString& Description, const QKeySequence& Key, std::function<void()> OnPressed);

    // The trigger as the portal's shortcut syntax writes it, e.g. "CTRL+ALT+e".
    static QString Trigger(const QKeySequence& Key);

private slots:
    void SessionCreated(uint Response, const QVariantMap& Results);
    void Activated(const QDBusObjectPath& Session, const QString& Id, qulonglong Timestamp, const QVariantMap& Options);

private:
    struct TShortcut
    {
        QString Description;
        QString Trigger;
        std::function<void()> OnPressed;
    };

    void SendBindings();
    // The path at which the portal answers a request made with Token.
    static QString RequestPath(const QString& Token);

    std::map<QString, TShortcut> FShortcuts;
    QString FSession;
};
