/*
 * Checks TKeyRules, which holds the program's fixed keys and the settings that name global keys.
 * Refusal gives an empty string for an allowed key, or the sentence naming what already owns it.
 * SameKey compares two key texts regardless of part order and case. The rules are consulted
 * against default settings whose Speak Selection key has been cleared.
 */
#include "KeyRules.h"
#include "Settings.h"
#include "SettingsTable.h"

#include <gtest/gtest.h>

namespace {

using T = TSettingsTable;

TKeyRules Rules()
{
    // The first three entries have a fixed key and no setting. The last four have no fixed key and
    // name a setting, so their current key is looked up in the settings passed to Refusal.
    return TKeyRules({
        {"Ctrl+Alt+C", "Copy the result into clipboard", ""},
        {"Ctrl+Alt+T", "Show Translate window", ""},
        {"Alt+X", "Close the application", ""},
        {"", "Translate Selection", T::TranslateSelectionKey},
        {"", "Translate Screen Area", T::TranslateScreenKey},
        {"", "Speak Selection", T::SpeakSelectionKey},
        {"", "Replace Selection with Translation", T::ReplaceSelectionKey},
    });
}

TEST(KeyRulesTest, AGlobalKeyIsRefusedWithTheLineThatSaysWhy)
{
    TSettings current = TSettings::Defaults();
    current.Set(T::SpeakSelectionKey, ""); // turned off: its old key is free again
    struct TCase
    {
        const char* Key;
        const char* Setting;
        const char* Refusal;
    };
    // An empty key is always allowed. Shift alone does not count as a modifier, so Shift+F9 is
    // refused while Ctrl+Shift+F9 passes. A refusal quotes the key exactly as typed, even in
    // another order or case. Adding Shift makes a different key. A setting may keep its own key,
    // and "+" can serve as the key itself.
    const TCase cases[] = {
        {"Ctrl+Alt+G", T::TranslateSelectionKey, ""},
        {"", T::TranslateSelectionKey, ""},
        {"Meta+T", T::TranslateSelectionKey, ""},
        {"Ctrl+Shift+F9", T::TranslateSelectionKey, ""},
        {"G", T::TranslateSelectionKey, TKeyRules::NeedsModifierText},
        {"Shift+F9", T::TranslateSelectionKey, TKeyRules::NeedsModifierText},
        {"F9", T::TranslateSelectionKey, TKeyRules::NeedsModifierText},
        {"Ctrl+Alt+T", T::TranslateSelectionKey, "Ctrl+Alt+T is Show Translate window's key."},
        {"Alt+Ctrl+t", T::TranslateScreenKey, "Alt+Ctrl+t is Show Translate window's key."},
        {"Ctrl+Alt+C", T::ReplaceSelectionKey, "Ctrl+Alt+C is Copy the result into clipboard's key."},
        {"Alt+X", T::ReplaceSelectionKey, "Alt+X is Close the application's key."},
        {"Ctrl+Alt+Shift+T", T::TranslateSelectionKey, ""},
        {"Ctrl+Alt+O", T::TranslateSelectionKey, "Ctrl+Alt+O is Translate Screen Area's key."},
        {"Ctrl+Alt+E", T::ReplaceSelectionKey, "Ctrl+Alt+E is Translate Selection's key."},
        {"Ctrl+Alt+E", T::TranslateSelectionKey, ""}, // its own key again
        {"Ctrl+Alt+S", T::TranslateSelectionKey, ""}, // Speak Selection's key is off
        {"Ctrl++", T::TranslateSelectionKey, ""},
        {"Ctrl+Alt++", T::TranslateSelectionKey, ""},
    };
    // The rules are built once and reused for every case.
    const TKeyRules rules = Rules();
    for (const TCase& c : cases)
        EXPECT_EQ(rules.Refusal(c.Key, c.Setting, current), c.Refusal) << c.Key << " for " << c.Setting;
}

TEST(KeyRulesTest, KeysAreTheSameWhateverTheOrderAndCaseOfTheirParts)
{
    struct TCase
    {
        const char* A;
        const char* B;
        bool Same;
    };
    // Meta matches Super and Control matches Ctrl, but "+" does not match "Plus". Two empty keys
    // never count as the same. F1 is compared as a whole part, so it does not match F11.
    const TCase cases[] = {
        {"Ctrl+Alt+T", "Alt+Ctrl+T", true},  {"Ctrl+Alt+T", "ctrl+alt+t", true}, {"Ctrl+Alt+T", "Ctrl+T", false},
        {"Ctrl+Alt+T", "Ctrl+Alt+Y", false}, {"Meta+T", "Super+T", true},        {"Ctrl++", "Ctrl+Plus", false},
        {"Ctrl++", "Control++", true},       {"", "", false},                    {"Ctrl+Alt+F1", "Ctrl+Alt+F11", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TKeyRules::SameKey(c.A, c.B), c.Same) << c.A << " / " << c.B;
}

} // namespace
