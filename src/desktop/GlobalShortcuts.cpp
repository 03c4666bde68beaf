#include "GlobalShortcuts.h"

#include "PortalShortcuts.h"
#include "X11KeyGrab.h"

TGlobalShortcuts::TGlobalShortcuts(QObject* Parent) : QObject(Parent)
{
    // Under Wayland an X11 grab would see keys only while an X11 window has the focus.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && TPortalShortcuts::Offered())
        FPortal = std::make_unique<TPortalShortcuts>();
    else if (xcb_connection_t* connection = TX11KeyGrab::ApplicationConnection())
        FX11 = std::make_unique<TX11KeyGrab>(connection);
}

TGlobalShortcuts::~TGlobalShortcuts() = default;

TGlobalShortcuts::TBind TGlobalShortcuts::Bind(const QString& Id, const QString& Description,
                                               const QKeySequence& Key, std::function<void()> OnPressed)
{
    const TX11Key key = TX11Keys::FromSequence(Key);
    if (key.Keysym == 0)
        return bdUnknownKey;
    if (FPortal) {
        FPortal->Bind(Id, Description, Key, std::move(OnPressed));
        return bdBound;
    }
    if (!FX11)
        return bdUnsupported;
    switch (FX11->Grab(key, std::move(OnPressed))) {
    case TX11KeyGrab::grGrabbed:
        return bdBound;
    case TX11KeyGrab::grTaken:
        return bdTaken;
    case TX11KeyGrab::grUnknownKey:
        break;
    }
    return bdUnknownKey;
}
