/*
 * Binds desktop-wide keys through one of two backends chosen once at construction: the desktop
 * portal in a Wayland session that offers it, else an X11 key grab on the application's
 * connection. Bind and Try both reject a key first when it has no X11 keysym, then defer to
 * whichever backend exists; with neither backend, they answer bdUnsupported.
 */
#include "GlobalShortcuts.h"

#include "PortalShortcuts.h"
#include "X11KeyGrab.h"

TGlobalShortcuts::TGlobalShortcuts(QObject* Parent) : QObject(Parent)
{
    // When neither branch applies, both pointers stay null for the object's whole lifetime.
    if (DesktopOwnsKeys() && TPortalShortcuts::Offered())
        FPortal = std::make_unique<TPortalShortcuts>();
    else if (xcb_connection_t* connection = TX11KeyGrab::ApplicationConnection())
        FX11 = std::make_unique<TX11KeyGrab>(connection);
}

TGlobalShortcuts::~TGlobalShortcuts() = default;

bool TGlobalShortcuts::DesktopOwnsKeys()
{
    // Under Wayland an X11 grab would see keys only while an X11 window has the focus.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

namespace {

TGlobalShortcuts::TBind FromGrab(TX11KeyGrab::TGrab Grab)
{
    switch (Grab) {
    case TX11KeyGrab::grGrabbed:
        return TGlobalShortcuts::bdBound;
    case TX11KeyGrab::grTaken:
        return TGlobalShortcuts::bdTaken;
    case TX11KeyGrab::grUnknownKey:
        break;
    }
    return TGlobalShortcuts::bdUnknownKey;
}

} // namespace

TGlobalShortcuts::TBind TGlobalShortcuts::Bind(const QString& Id, const QString& Description,
                                               const QKeySequence& Key, std::function<void()> OnPressed)
{
    const TX11Key key = TX11Keys::FromSequence(Key);
    // This check runs before the backend choice, so the portal never receives a key without an X11
    // keysym either.
    if (key.Keysym == 0)
        return bdUnknownKey;
    if (FPortal) {
        FPortal->Bind(Id, Description, Key, std::move(OnPressed));
        return bdBound;
    }
    if (!FX11)
        return bdUnsupported;
    const TBind result = FromGrab(FX11->Grab(key, std::move(OnPressed)));
    // Only X11 grabs are recorded by Id; portal binds are not, which is why Unbind leaves them
    // alone.
    if (result == bdBound)
        FBound[Id] = Key;
    return result;
}

TGlobalShortcuts::TBind TGlobalShortcuts::Try(const QKeySequence& Key) const
{
    const TX11Key key = TX11Keys::FromSequence(Key);
    if (key.Keysym == 0)
        return bdUnknownKey;
    if (FPortal)
        return bdBound;
    if (!FX11)
        return bdUnsupported;
    return FromGrab(FX11->Probe(key));
}

void TGlobalShortcuts::Unbind(const QString& Id)
{
    const auto it = FBound.find(Id);
    if (it == FBound.end())
        return;
    if (FX11)
        FX11->Release(TX11Keys::FromSequence(it->second));
    FBound.erase(it);
}
