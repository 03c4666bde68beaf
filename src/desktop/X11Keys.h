#pragma once

#include <QKeySequence>

#include <cstdint>

// A key combination as the X server names it: the keysym of the key and the core modifier bits
// (Shift 1, Control 4, Mod1 = Alt 8, Mod4 = Super 64).
struct TX11Key
{
    std::uint32_t Keysym = 0;
    std::uint16_t Modifiers = 0;
};

class TX11Keys
{
public:
    // The X11 form of a one-chord key sequence; Keysym 0 when the sequence is empty, has more
    // than one chord or its key has no X11 name here.
    static TX11Key FromSequence(const QKeySequence& Key);
    // The keysym of a Qt key code, 0 when there is none.
    static std::uint32_t Keysym(int QtKey);

    static constexpr std::uint16_t ShiftMask = 1;
    static constexpr std::uint16_t LockMask = 2;
    static constexpr std::uint16_t ControlMask = 4;
    static constexpr std::uint16_t Mod1Mask = 8;
    static constexpr std::uint16_t Mod4Mask = 64;
};
