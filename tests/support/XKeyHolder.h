#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

// Another X client that grabs a key on the root window, as a program that already uses the key
// does; the grab goes with the object. Also tells whether a key is free for the taking.
//
//   TXKeyHolder other(X.Display(), 'e', TXKeyHolder::Control | TXKeyHolder::Alt);
//   ASSERT_TRUE(other.Held());
class TXKeyHolder
{
public:
    static constexpr std::uint16_t Shift = 1;
    static constexpr std::uint16_t Control = 4;
    static constexpr std::uint16_t Alt = 8;

    TXKeyHolder(const std::string& Display, std::uint32_t Keysym, std::uint16_t Modifiers);
    ~TXKeyHolder();
    TXKeyHolder(const TXKeyHolder&) = delete;
    TXKeyHolder& operator=(const TXKeyHolder&) = delete;

    // Whether this client holds the key (with no lock key on); false when another one has it.
    bool Held() const { return FHeld; }

    // The modifier and lock bits that are on right now (Caps Lock 2, Num Lock usually 16).
    static std::uint16_t ModifierState(const std::string& Display);

    // Gives the keyboard to no window in particular, as when the user works in another program.
    static void FocusRoot(const std::string& Display);

    // Whether the key could be grabbed right now by a client of its own.
    static bool Free(const std::string& Display, std::uint32_t Keysym, std::uint16_t Modifiers);

private:
    xcb_connection_t* FConnection = nullptr;
    bool FHeld = false;
};
