/*
 * Parses key texts such as "Ctrl+Alt+T" into modifier bits and a lower-case key. Refusal uses them
 * to turn down a key for a setting when the key lacks Ctrl, Alt or Meta or matches another
 * command's key.
 */
#include "KeyRules.h"

#include "Settings.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr unsigned ShiftBit = 1, CtrlBit = 2, AltBit = 4, MetaBit = 8;

struct TChord
{
    unsigned Modifiers = 0;
    std::string Key; // lower case
};

std::string Lower(std::string Text)
{
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

unsigned ModifierBit(const std::string& Name)
{
    const std::string lower = Lower(Name);
    if (lower == "shift")
        return ShiftBit;
    if (lower == "ctrl" || lower == "control")
        return CtrlBit;
    if (lower == "alt")
        return AltBit;
    if (lower == "meta" || lower == "super")
        return MetaBit;
    return 0;
}

// "Ctrl+Alt+T"; the key itself may be "+" ("Ctrl++").
TChord ChordOf(const std::string& Text)
{
    TChord chord;
    std::size_t start = 0;
    while (start < Text.size()) {
        // Example: "Ctrl++" takes Ctrl, then at start 5 finds the "+" at start itself, looks past
        // it, finds none, and keeps "+" as the key.
        std::size_t plus = Text.find('+', start);
        if (plus == start) // the "+" key
            plus = Text.find('+', start + 1);
        if (plus == std::string::npos) {
            chord.Key = Lower(Text.substr(start));
            break;
        }
        const std::string part = Text.substr(start, plus - start);
        const unsigned bit = ModifierBit(part);
        // An unknown name, or a "+" ending the text, makes everything from start the key: "Foo+T"
        // gives the key "foo+t", and "Ctrl+" gives the key "ctrl+".
        if (bit == 0 || plus + 1 == Text.size()) {
            chord.Key = Lower(Text.substr(start));
            break;
        }
        chord.Modifiers |= bit;
        start = plus + 1;
    }
    return chord;
}

} // namespace

bool TKeyRules::SameKey(const std::string& A, const std::string& B)
{
    const TChord a = ChordOf(A);
    const TChord b = ChordOf(B);
    // Modifier order and case do not matter, so "Alt+Ctrl+T" equals "ctrl+alt+t"; an empty key
    // never matches.
    return !a.Key.empty() && a.Modifiers == b.Modifiers && a.Key == b.Key;
}

bool TKeyRules::HasCommandModifier(const std::string& Key)
{
    return (ChordOf(Key).Modifiers & (CtrlBit | AltBit | MetaBit)) != 0;
}

std::string TKeyRules::Refusal(const std::string& Key, const std::string& Setting, const TSettings& Current) const
{
    if (Key.empty())
        return std::string();
    // Shift alone is not enough.
    if (!HasCommandModifier(Key))
        return NeedsModifierText;
    for (const TOwnKey& own : FOwnKeys) {
        // A setting's own key never clashes with itself.
        if (own.Setting == Setting)
            continue;
        // A key without a setting is fixed; the others are read from Current.
        const std::string ownKey = own.Setting.empty() ? own.Key : Current.Text(own.Setting.c_str());
        if (SameKey(Key, ownKey))
            return Key + " is " + own.Command + "'s key.";
    }
    return std::string();
}
