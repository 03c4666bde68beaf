#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class TX11KeyGrab;
class TPortalShortcuts;

// Keys that work in every program of the desktop. On X11 the key is grabbed on the root window;
// in a Wayland session the desktop portal's global shortcuts are asked for where the portal
// offers them (the desktop then binds the key, maybe after asking the user). Every key goes
// when the object goes.
//
//   Shortcuts.Bind("translate-selection", "Translate the selected text", Key, [&] { ... });
class TGlobalShortcuts : public QObject
{
    Q_OBJECT

public:
    enum TBind {
        bdBound,       // the key is ours (on Wayland: asked for from the portal)
        bdTaken,       // another program holds the key
        bdUnknownKey,  // the key is none the keyboard has, or not one key
        bdUnsupported, // the desktop offers no global keys to programs
    };

    explicit TGlobalShortcuts(QObject* Parent = nullptr);
    ~TGlobalShortcuts() override;

    // Id names the key for the portal, Description tells the user there what it does.
    TBind Bind(const QString& Id, const QString& Description, const QKeySequence& Key,
               std::function<void()> OnPressed);

    // Whether Bind would have Key now, without taking it: bdBound for a free key and for one of
    // ours. In a Wayland session the desktop decides, so every key the keyboard has is bdBound.
    TBind Try(const QKeySequence& Key) const;

    // Gives back the key bound under Id, so that Id can be bound to another. The desktop
    // portal's keys stay the desktop's: there nothing changes.
    void Unbind(const QString& Id);

    // Whether the desktop, not this program, sets the keys: in a Wayland session.
    static bool DesktopOwnsKeys();

private:
    std::unique_ptr<TX11KeyGrab> FX11;
    std::unique_ptr<TPortalShortcuts> FPortal;
    std::map<QString, QKeySequence> FBound;
};
