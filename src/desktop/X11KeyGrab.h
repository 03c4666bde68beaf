#pragma once

#include "X11Keys.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;

// System-wide keys on X11: each key is grabbed on every root window, once for every state of
// the lock keys (Caps Lock, Num Lock), so that it works whatever lamps are on. A press reaches
// the key's handler through the application's event loop. The grabs go with the object.
class TX11KeyGrab : public QAbstractNativeEventFilter
{
public:
    enum TGrab {
        grGrabbed,
        grTaken,      // another client holds the key (or a part of its lock states)
        grUnknownKey, // the key is none this keyboard has
    };

    // Connection is the application's own X connection, whose events Qt reads.
    explicit TX11KeyGrab(xcb_connection_t* Connection);
    ~TX11KeyGrab() override;
    TX11KeyGrab(const TX11KeyGrab&) = delete;
    TX11KeyGrab& operator=(const TX11KeyGrab&) = delete;

    // The X connection of the running application, or null when it does not run on X11.
    static xcb_connection_t* ApplicationConnection();

    TGrab Grab(const TX11Key& Key, std::function<void()> OnPressed);
    // Whether Key could be grabbed now, without keeping it: grGrabbed for a key that is free or
    // already ours.
    TGrab Probe(const TX11Key& Key);
    // Gives a grabbed key back; a key that is not ours is no error.
    void Release(const TX11Key& Key);

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    struct TBinding
    {
        std::vector<std::uint8_t> Keycodes;
        std::uint16_t Modifiers;
        std::function<void()> OnPressed;
    };
    struct TPassiveGrab
    {
        std::uint32_t Root;
        std::uint8_t Keycode;
        std::uint16_t Modifiers;
    };

    std::uint16_t NumLockMask() const;
    std::vector<std::uint8_t> Keycodes(std::uint32_t Keysym) const;
    // Grabs the key in every lock state; Held gets the grabs that succeeded.
    TGrab GrabAll(const std::vector<std::uint8_t>& Keycodes, std::uint16_t Modifiers, std::vector<TPassiveGrab>& Held);
    void Ungrab(const std::vector<TPassiveGrab>& Grabs);

    xcb_connection_t* FConnection;
    std::vector<std::uint32_t> FRoots;
    std::vector<TBinding> FBindings;
    std::vector<TPassiveGrab> FGrabs;
    std::uint16_t FLockMasks = 0;
    struct
    {
        std::uint8_t Keycode = 0;
        std::uint32_t Time = 0;
    } FLastRelease;
};
