#pragma once

#include "Settings.h"

#include <optional>
#include <string>

// The program's settings in QSettings("Halvark", "Parlino"): read once into a TSettings, written
// back by the Preferences window's OK in the types an older Parlino reads (flags and counts as
// integers, keys and languages as text).
class TSettingsStore
{
public:
    static TSettings Read();

    // Writes every setting of Now that differs from Before, and every one that Before could not
    // read (the file then holds what is in use). Throws std::runtime_error when the file cannot
    // be written.
    static void Write(const TSettings& Before, const TSettings& Now);

    // A key as Qt writes it in the file ("ctrl+alt+g" gives "Ctrl+Alt+G"); empty when Text is not
    // one key combination that an X11 keyboard can have.
    static std::optional<std::string> KeyText(const std::string& Text);
};
