#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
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

private:
    std::unique_ptr<TX11KeyGrab> FX11;
    std::unique_ptr<TPortalShortcuts> FPortal;
};
