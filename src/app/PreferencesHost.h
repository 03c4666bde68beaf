#pragma once

#include "KeyRules.h"
#include "Settings.h"

#include <optional>
#include <string>
#include <vector>

// What OK in the Preferences window changed, once the settings file holds it.
struct TPreferencesChange
{
    TSettings Before;
    TSettings Now;
    // The settings whose value changed (TSettingsTable's names), in the table's order.
    std::vector<std::string> Changed;
    // Set only when the user changed them; both are applied by the owner, as their commands do.
    std::optional<bool> StayOnTop;
    std::optional<bool> StartWithLogon;
};

// What the Preferences window needs of the program that owns it.
class TPreferencesHost
{
public:
    virtual ~TPreferencesHost() = default;

    // Parlino's own keys: the main window's, and one row per global key naming its command
    // (OwnKeysOf in GlobalKeyBindings.h makes them from the actions).
    virtual std::vector<TOwnKey> OwnKeys() const = 0;
    // Where the desktop owns the keys: the command line to bind for the global key of Setting;
    // empty when that command has none.
    virtual std::string CommandToBind(const std::string& Setting) const = 0;
    // Whether another program holds Key (Qt's portable form) so that it cannot be had; a key
    // this program holds is not taken.
    virtual bool KeyTaken(const std::string& Key) const = 0;

    virtual bool StaysOnTop() const = 0;
    virtual bool StartsWithLogon() const = 0;

    // The "Clear History..." button.
    virtual void ClearHistory() = 0;
    // After OK has written the file: release a changed global key and take the new one, show the
    // result where the settings now say, and so on, at once.
    virtual void PreferencesApplied(const TPreferencesChange& Change) = 0;
};
