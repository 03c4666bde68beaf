#pragma once

#include <string>
#include <vector>

class TSettings;

// A key of Parlino's own and the command it runs. Setting names the global key's setting (its
// key is then the one that setting holds); empty for a key of the main window.
struct TOwnKey
{
    std::string Key;
    std::string Command;
    std::string Setting;
};

// What a global key may be. Keys are compared in Qt's portable form ("Ctrl+Alt+T"), modifiers
// in any order and letters in any case.
class TKeyRules
{
public:
    static constexpr const char* NeedsModifierText = "A global key needs Ctrl, Alt or Super.";

    explicit TKeyRules(std::vector<TOwnKey> OwnKeys) : FOwnKeys(std::move(OwnKeys)) {}

    // Why Key cannot be the global key of Setting while Current holds the other keys; empty when
    // it can. An empty Key turns the key off and is always allowed.
    std::string Refusal(const std::string& Key, const std::string& Setting, const TSettings& Current) const;

    static bool SameKey(const std::string& A, const std::string& B);
    // Whether Key holds Ctrl, Alt or Super (Qt's Meta).
    static bool HasCommandModifier(const std::string& Key);

private:
    std::vector<TOwnKey> FOwnKeys;
};
