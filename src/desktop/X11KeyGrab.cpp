#include "X11KeyGrab.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr std::uint32_t NumLockKeysym = 0xff7f;
// The error code of a grab that another client holds already.
constexpr std::uint8_t BadAccess = 10;
// Modifiers that tell keys apart; lock keys and mouse buttons do not.
constexpr std::uint16_t KeyModifiers =
    TX11Keys::ShiftMask | TX11Keys::ControlMask | TX11Keys::Mod1Mask | TX11Keys::Mod4Mask;

} // namespace

xcb_connection_t* TX11KeyGrab::ApplicationConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

TX11KeyGrab::TX11KeyGrab(xcb_connection_t* Connection) : FConnection(Connection)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(FConnection)); it.rem; xcb_screen_next(&it))
        FRoots.push_back(it.data->root);
    FLockMasks = TX11Keys::LockMask | NumLockMask();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TX11KeyGrab::~TX11KeyGrab()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    Ungrab(FGrabs);
}

std::uint16_t TX11KeyGrab::NumLockMask() const
{
    std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> symbols(xcb_key_symbols_alloc(FConnection),
                                                                             xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, void (*)(void*)> numLock(xcb_key_symbols_get_keycode(symbols.get(), NumLockKeysym),
                                                            std::free);
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, void (*)(void*)> mapping(
        xcb_get_modifier_mapping_reply(FConnection, xcb_get_modifier_mapping(FConnection), nullptr), std::free);
    if (!numLock || !mapping)
        return 0;
    // Eight modifiers, each with the same number of key codes; the one holding Num Lock is its mask.
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            for (const xcb_keycode_t* k = numLock.get(); *k != XCB_NO_SYMBOL; ++k)
                if (codes[modifier * perModifier + i] == *k)
                    return static_cast<std::uint16_t>(1u << modifier);
    return 0;
}

std::vector<std::uint8_t> TX11KeyGrab::Keycodes(std::uint32_t Keysym) const
{
    std::vector<std::uint8_t> keycodes;
    std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> symbols(xcb_key_symbols_alloc(FConnection),
                                                                             xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, void (*)(void*)> codes(
        Keysym ? xcb_key_symbols_get_keycode(symbols.get(), Keysym) : nullptr, std::free);
    for (const xcb_keycode_t* k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k)
        keycodes.push_back(*k);
    return keycodes;
}

TX11KeyGrab::TGrab TX11KeyGrab::GrabAll(const std::vector<std::uint8_t>& Keycodes, std::uint16_t Modifiers,
                                        std::vector<TPassiveGrab>& Held)
{
    // Every combination of the lock keys: none, Caps Lock, Num Lock, both.
    std::vector<std::uint16_t> lockStates;
    for (std::uint16_t locks = 0;; locks = static_cast<std::uint16_t>((locks - FLockMasks) & FLockMasks)) {
        lockStates.push_back(locks);
        if (locks == FLockMasks)
            break;
    }
    std::vector<TPassiveGrab> grabs;
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint32_t root : FRoots)
        for (std::uint8_t keycode : Keycodes)
            for (std::uint16_t locks : lockStates) {
                const auto modifiers = static_cast<std::uint16_t>(Modifiers | locks);
                grabs.push_back({root, keycode, modifiers});
                // Reported on the root window even where one of our own windows has the focus,
                // so that only the grab, never a key typed into a window, runs the handler.
                cookies.push_back(xcb_grab_key_checked(FConnection, 0, root, modifiers, keycode,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
    bool taken = false;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        std::unique_ptr<xcb_generic_error_t, void (*)(void*)> error(xcb_request_check(FConnection, cookies[i]),
                                                                    std::free);
        if (error)
            taken = taken || error->error_code == BadAccess;
        else
            Held.push_back(grabs[i]);
    }
    // A key that works only with some lamps on would puzzle more than one that is plainly taken.
    if (taken || Held.empty()) {
        Ungrab(Held);
        Held.clear();
        return grTaken;
    }
    return grGrabbed;
}

TX11KeyGrab::TGrab TX11KeyGrab::Grab(const TX11Key& Key, std::function<void()> OnPressed)
{
    TBinding binding{Keycodes(Key.Keysym), Key.Modifiers, std::move(OnPressed)};
    if (binding.Keycodes.empty())
        return grUnknownKey;
    std::vector<TPassiveGrab> held;
    if (GrabAll(binding.Keycodes, Key.Modifiers, held) != grGrabbed)
        return grTaken;
    FGrabs.insert(FGrabs.end(), held.begin(), held.end());
    FBindings.push_back(std::move(binding));
    return grGrabbed;
}

TX11KeyGrab::TGrab TX11KeyGrab::Probe(const TX11Key& Key)
{
    const std::vector<std::uint8_t> keycodes = Keycodes(Key.Keysym);
    if (keycodes.empty())
        return grUnknownKey;
    // Grabbing a key of our own again would only replace our grab, and letting go of the probe
    // would then lose it.
    for (const TBinding& binding : FBindings)
        if (binding.Modifiers == Key.Modifiers && binding.Keycodes == keycodes)
            return grGrabbed;
    std::vector<TPassiveGrab> held;
    const TGrab result = GrabAll(keycodes, Key.Modifiers, held);
    Ungrab(held);
    return result;
}

void TX11KeyGrab::Release(const TX11Key& Key)
{
    const std::vector<std::uint8_t> keycodes = Keycodes(Key.Keysym);
    const auto ours = [&](const TBinding& binding) {
        return binding.Modifiers == Key.Modifiers && binding.Keycodes == keycodes;
    };
    if (std::none_of(FBindings.begin(), FBindings.end(), ours))
        return;
    FBindings.erase(std::remove_if(FBindings.begin(), FBindings.end(), ours), FBindings.end());
    std::vector<TPassiveGrab> released;
    const auto grabOfKey = [&](const TPassiveGrab& g) {
        return (g.Modifiers & KeyModifiers) == Key.Modifiers &&
               std::find(keycodes.begin(), keycodes.end(), g.Keycode) != keycodes.end();
    };
    std::copy_if(FGrabs.begin(), FGrabs.end(), std::back_inserter(released), grabOfKey);
    FGrabs.erase(std::remove_if(FGrabs.begin(), FGrabs.end(), grabOfKey), FGrabs.end());
    Ungrab(released);
}

void TX11KeyGrab::Ungrab(const std::vector<TPassiveGrab>& Grabs)
{
    for (const TPassiveGrab& g : Grabs)
        xcb_ungrab_key(FConnection, g.Keycode, g.Root, g.Modifiers);
    xcb_flush(FConnection);
}

bool TX11KeyGrab::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*)
{
    if (EventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(Message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events have the same layout.
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (std::find(FRoots.begin(), FRoots.end(), press->event) == FRoots.end())
        return false;
    if (type == XCB_KEY_RELEASE) {
        FLastRelease = {press->detail, press->time};
        return false;
    }
    // A key held down repeats as a release and a press of the same moment: one press is enough.
    if (press->detail == FLastRelease.Keycode && press->time == FLastRelease.Time)
        return true;
    const auto modifiers = static_cast<std::uint16_t>(press->state & KeyModifiers);
    for (const TBinding& binding : FBindings) {
        if (binding.Modifiers != modifiers)
            continue;
        for (std::uint8_t keycode : binding.Keycodes)
            if (keycode == press->detail) {
                // Run from the event loop, not from inside Qt's event reading.
                QMetaObject::invokeMethod(QCoreApplication::instance(), binding.OnPressed, Qt::QueuedConnection);
                return true;
            }
    }
    return false;
}
