/*
 * Reads every row of TSettingsTable through the caller's raw reader, checks the text by the row's
 * kind and keeps either the file's form of the value or, when it cannot be read, the row's default
 * together with a TSettingProblem. Defaults fills FEntries with every row, so afterwards Entry
 * throws only for a name the table lacks. Text, Stored, Flag and Count all go through Entry.
 * StayOnTop and AskStartup read their never-refused text by its numeric meaning.
 */
#include "Settings.h"

#include "Languages.h"
#include "SettingsTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string Trimmed(const std::string& Text)
{
    const auto first = Text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // Cuts from the first to the last character that is not a blank or tab: "  ab " has first 2
    // and last 3, which gives length 2, "ab".
    return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string Text)
{
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

// Decimal text as the oldest settings were read: "1", " -3 ", "1.0", ".5"; nothing else.
std::optional<double> NumberOf(const std::string& Text)
{
    const std::string trimmed = Trimmed(Text);
    // A single leading sign is skipped. After that only digits and at most one point may follow,
    // so "1e3" and "0x1" are refused before strtod could accept them.
    std::size_t i = !trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(trimmed[i])))
            digits = true;
        else if (trimmed[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // A sign or a point alone ("-", ".") has no digit and is no number. "1." and ".5" are numbers.
    if (!digits)
        return std::nullopt;
    return std::strtod(trimmed.c_str(), nullptr);
}

struct TReading
{
    std::optional<std::string> Value; // the file's form; empty when the text cannot be read
    const char* Expected;             // what the row wants, for the problem's line
};

TReading ReadValue(const TSettingRow& Row, const std::string& Raw, const TSettings::TKeyReader& Key)
{
    const std::string text = Trimmed(Raw);
    switch (Row.Kind) {
    case skFlag: {
        // Case is ignored, so "TRUE" and "False" are read and stored as "1" and "0".
        const std::string lower = Lower(text);
        if (lower == "1" || lower == "true")
            return {"1", nullptr};
        if (lower == "0" || lower == "false")
            return {"0", nullptr};
        return {std::nullopt, "is not 0 or 1"};
    }
    case skCount: {
        // Nine digits at most keeps atol within a 32-bit long. A sign fails the digit test, so
        // "+5" is refused. The value is written back without leading zeros: "007" becomes "7".
        const bool digits = !text.empty() && text.size() <= 9 &&
                            std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        const long value = digits ? std::atol(text.c_str()) : -1;
        if (digits && value >= Row.Min && value <= Row.Max)
            return {std::to_string(value), nullptr};
        return {std::nullopt, "is not a whole number in range"};
    }
    case skKey:
        if (text.empty())
            return {std::string(), nullptr};
        // The key reader gives Qt's portable form, so the stored text is that form, not the text
        // as found.
        if (std::optional<std::string> key = Key(text))
            return {*key, nullptr};
        return {std::nullopt, "is not a key"};
    case skLanguage:
        // A known language code is kept as written, not in any normalised form.
        if (text.empty() || FindLanguage(text))
            return {text, nullptr};
        return {std::nullopt, "is no language code"};
    case skNumeric:
        // The untrimmed raw text is kept: StayOnTop and AskStartup interpret it later.
        return {Raw, nullptr};
    }
    // Reached only for a Kind outside the enum's cases.
    return {std::nullopt, "cannot be read"};
}

std::string ProblemLine(const TSettingRow& Row, const std::string& Found, const char* Expected)
{
    std::string expected = Expected;
    // A count row states its bounds, e.g. HistoryLimit "0" gives: HistoryLimit "0" is not a whole
    // number from 1 to 1000000: 10000 is used.
    if (Row.Kind == skCount)
        expected = "is not a whole number from " + std::to_string(Row.Min) + " to " + std::to_string(Row.Max);
    std::string used;
    // Language rows default to empty text, which means the system's language, so the line says
    // that instead of quoting an empty default.
    if (Row.Kind == skLanguage)
        used = "the system's language is used";
    else
        used = std::string(Row.Default) + " is used";
    return std::string(Row.Name) + " \"" + Found + "\" " + expected + ": " + used + ".";
}

} // namespace

TSettings TSettings::Defaults()
{
    TSettings settings;
    for (const TSettingRow& row : TSettingsTable::Rows())
        settings.FEntries[row.Name] = {row.Default, false};
    return settings;
}

TSettings TSettings::Read(const TRawReader& Raw, const TKeyReader& Key)
{
    TSettings settings = Defaults();
    for (const TSettingRow& row : TSettingsTable::Rows()) {
        const std::optional<std::string> raw = Raw(row.Name);
        // An absent setting keeps its default with Stored false and is no problem.
        if (!raw)
            continue;
        const TReading reading = ReadValue(row, *raw, Key);
        if (reading.Value)
            settings.FEntries[row.Name] = {*reading.Value, true};
        else
            settings.FProblems.push_back({row.Name, *raw, row.Default, ProblemLine(row, *raw, reading.Expected)});
    }
    return settings;
}

const TSettings::TEntry& TSettings::Entry(const char* Name) const
{
    const auto it = FEntries.find(Name);
    if (it == FEntries.end())
        throw std::invalid_argument(std::string("No setting is named ") + Name + ".");
    return it->second;
}

const std::string& TSettings::Text(const char* Name) const
{
    return Entry(Name).Text;
}

bool TSettings::Stored(const char* Name) const
{
    return Entry(Name).Stored;
}

long TSettings::Count(const char* Name) const
{
    // For a row that is not a count, non-numeric text gives 0.
    return std::atol(Text(Name).c_str());
}

std::optional<bool> TSettings::StayOnTop() const
{
    if (!Stored(TSettingsTable::StayOnTop))
        return std::nullopt;
    const std::optional<double> number = NumberOf(Text(TSettingsTable::StayOnTop));
    // Stored text " 1 " or "1.0" gives true; "2" or unreadable text gives false; nothing stored
    // gives nullopt.
    return number && *number == 1;
}

bool TSettings::AskStartup() const
{
    const std::optional<double> number = NumberOf(Text(TSettingsTable::AskStartup));
    // Absent, unreadable or non-zero text asks the question; only a stored value equal to zero,
    // such as "0" or "0.0", keeps it from being asked.
    return !Stored(TSettingsTable::AskStartup) || !number || *number != 0;
}

void TSettings::Set(const char* Name, const std::string& Text)
{
    // Called only for its throw: operator[] below would otherwise add an entry for an unknown
    // name. The text itself is not checked against the row's kind.
    Entry(Name);
    FEntries[Name] = {Text, true};
}

std::vector<std::string> TSettings::Changed(const TSettings& Before) const
{
    std::vector<std::string> names;
    // Only the texts are compared, so a value that was set to its default text again does not
    // count as changed.
    for (const TSettingRow& row : TSettingsTable::Rows())
        if (Text(row.Name) != Before.Text(row.Name))
            names.push_back(row.Name);
    return names;
}

std::string TSettings::ProblemText() const
{
    std::string text;
    for (const TSettingProblem& problem : FProblems)
        text += (text.empty() ? "" : " ") + problem.Line;
    return text;
}
