#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A setting that the file holds but that cannot be read: what was found, and what is used instead.
struct TSettingProblem
{
    std::string Name;
    std::string Found;
    std::string Used;
    std::string Line; // one sentence for the status line
};

// The program's settings, read once: every row of TSettingsTable with the value in use, as text in
// the form the file holds it. A value that cannot be read gives way to its row's default and is
// listed in Problems; reading never writes.
class TSettings
{
public:
    // The text the file holds for Name; empty when absent.
    using TRawReader = std::function<std::optional<std::string>(const char* Name)>;
    // The key as Qt writes it ("ctrl+alt+e" gives "Ctrl+Alt+E"); empty when Text names no key.
    using TKeyReader = std::function<std::optional<std::string>(const std::string& Text)>;

    static TSettings Read(const TRawReader& Raw, const TKeyReader& Key);
    // Every setting at its default, none stored.
    static TSettings Defaults();

    // The value in use, as the file writes it ("1", "Ctrl+Alt+E", "es", "" for a key turned off).
    const std::string& Text(const char* Name) const;
    // Whether the file held a readable value for Name (or Set gave it one).
    bool Stored(const char* Name) const;
    bool Flag(const char* Name) const { return Text(Name) == "1"; }
    long Count(const char* Name) const;

    // As the oldest two settings always were: the window stays on top when StayOnTop equals 1,
    // nothing is applied without it; the first-run question comes unless AskStartup equals 0.
    std::optional<bool> StayOnTop() const;
    bool AskStartup() const;

    // Gives Name a new value in the file's form; throws std::invalid_argument for a name the
    // table does not have.
    void Set(const char* Name, const std::string& Text);

    // The names whose value differs from Before's, in the table's order.
    std::vector<std::string> Changed(const TSettings& Before) const;

    const std::vector<TSettingProblem>& Problems() const { return FProblems; }
    // Every problem's line, joined by blanks; empty when every value could be read.
    std::string ProblemText() const;

private:
    struct TEntry
    {
        std::string Text;
        bool Stored = false;
    };
    const TEntry& Entry(const char* Name) const;

    std::map<std::string, TEntry> FEntries;
    std::vector<TSettingProblem> FProblems;
};
