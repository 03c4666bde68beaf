/*
 * Drives TSettings::Read with a map standing in for the settings file and a lambda standing in for
 * the key parser. The tests then check the values in use, the problem list and the joined problem
 * line. A name missing from the map reads as absent. A value that cannot be read gives way to its
 * default, is recorded with its name and the text found, and does not count as stored. Later tests
 * cover the two oldest settings, the order of the problem line, and Changed after Set.
 */
#include "Settings.h"
#include "SettingsTable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using T = TSettingsTable;

// The file as a map; a missing name is an absent setting.
TSettings ReadFrom(const std::map<std::string, std::string>& File)
{
    // Stands in for Qt's key parser: keys of this test are Ctrl/Alt/Shift/Meta plus one letter or F-key.
    const auto key = [](const std::string& Text) -> std::optional<std::string> {
        // Any text containing "Nonsense" or a comma counts as unparseable.
        if (Text.find("Nonsense") != std::string::npos || Text.find(',') != std::string::npos)
            return std::nullopt;
        // Only "ctrl+alt+g" is normalised. Every other text passes through unchanged.
        return Text == "ctrl+alt+g" ? std::string("Ctrl+Alt+G") : Text;
    };
    return TSettings::Read(
        [&](const char* Name) -> std::optional<std::string> {
            // Name converts to std::string for the lookup. A name missing from the map gives
            // nullopt, which Read treats as absent.
            const auto it = File.find(Name);
            if (it == File.end())
                return std::nullopt;
            return it->second;
        },
        key);
}

TEST(SettingsReadingTest, AnEmptyFileGivesEveryDefault)
{
    const TSettings s = ReadFrom({});
    EXPECT_EQ(s.Text(T::TranslateSelectionKey), "Ctrl+Alt+E");
    EXPECT_EQ(s.Text(T::TranslateScreenKey), "Ctrl+Alt+O");
    EXPECT_EQ(s.Text(T::SpeakSelectionKey), "Ctrl+Alt+S");
    EXPECT_EQ(s.Text(T::ReplaceSelectionKey), "Ctrl+Alt+Y");
    EXPECT_TRUE(s.Flag(T::ResultInPopup));
    EXPECT_TRUE(s.Flag(T::DictionaryUnderTranslation));
    EXPECT_FALSE(s.Flag(T::KeepHistory));
    EXPECT_EQ(s.Count(T::HistoryLimit), 10000);
    EXPECT_EQ(s.Text(T::MyLanguage), "");
    // An absent StayOnTop has no value at all, not false.
    EXPECT_FALSE(s.StayOnTop().has_value());
    EXPECT_TRUE(s.AskStartup());
    EXPECT_TRUE(s.Problems().empty());
    // A setting that came from its default does not count as stored.
    EXPECT_FALSE(s.Stored(T::ResultInPopup));
}

TEST(SettingsReadingTest, EachValueIsReadOrGivesWayToItsDefaultWithALine)
{
    struct TCase
    {
        const char* Name;
        const char* Stored;
        const char* InUse; // the value in use afterwards
        const char* Line;  // empty when the value could be read
    };
    // Flags accept 0 or 1 with spaces trimmed, or false and true, and are held as "0" or "1".
    // HistoryLimit must be a whole number from 1 to 1000000; fractions, negatives and overflowing
    // digits fall back to 10000. A blank key means off. MyLanguage accepts two- and three-letter
    // codes and region forms, and empty means the system's language.
    const TCase cases[] = {
        {T::ResultInPopup, "0", "0", ""},
        {T::ResultInPopup, " 1 ", "1", ""},
        {T::ResultInPopup, "false", "0", ""},
        {T::ResultInPopup, "true", "1", ""},
        {T::ResultInPopup, "banana", "1", "ResultInPopup \"banana\" is not 0 or 1: 1 is used."},
        {T::ResultInPopup, "2", "1", "ResultInPopup \"2\" is not 0 or 1: 1 is used."},
        {T::KeepHistory, "", "0", "KeepHistory \"\" is not 0 or 1: 0 is used."},
        {T::DictionaryUnderTranslation, "0", "0", ""},
        {T::HistoryLimit, "250", "250", ""},
        {T::HistoryLimit, "1", "1", ""},
        {T::HistoryLimit, "1000000", "1000000", ""},
        {T::HistoryLimit, "0", "10000", "HistoryLimit \"0\" is not a whole number from 1 to 1000000: 10000 is used."},
        {T::HistoryLimit, "-5", "10000", "HistoryLimit \"-5\" is not a whole number from 1 to 1000000: 10000 is used."},
        {T::HistoryLimit, "1000001", "10000", "HistoryLimit \"1000001\" is not a whole number from 1 to 1000000: 10000 is used."},
        {T::HistoryLimit, "99999999999999999999", "10000",
         "HistoryLimit \"99999999999999999999\" is not a whole number from 1 to 1000000: 10000 is used."},
        {T::HistoryLimit, "12.5", "10000", "HistoryLimit \"12.5\" is not a whole number from 1 to 1000000: 10000 is used."},
        {T::SpeakSelectionKey, "ctrl+alt+g", "Ctrl+Alt+G", ""},
        {T::SpeakSelectionKey, "", "", ""},
        {T::SpeakSelectionKey, "  ", "", ""},
        {T::SpeakSelectionKey, "Ctrl+Alt+Nonsense", "Ctrl+Alt+S",
         "SpeakSelectionKey \"Ctrl+Alt+Nonsense\" is not a key: Ctrl+Alt+S is used."},
        {T::TranslateSelectionKey, "Ctrl+A, Ctrl+B", "Ctrl+Alt+E",
         "TranslateSelectionKey \"Ctrl+A, Ctrl+B\" is not a key: Ctrl+Alt+E is used."},
        {T::MyLanguage, "es", "es", ""},
        {T::MyLanguage, "spa", "spa", ""},
        {T::MyLanguage, "pt_BR", "pt_BR", ""},
        {T::MyLanguage, "", "", ""},
        {T::MyLanguage, "xx", "", "MyLanguage \"xx\" is no language code: the system's language is used."},
    };
    for (const TCase& c : cases) {
        // Each case reads a file that holds that one setting only.
        const TSettings s = ReadFrom({{c.Name, c.Stored}});
        EXPECT_EQ(s.Text(c.Name), c.InUse) << c.Name << "=" << c.Stored;
        EXPECT_EQ(s.ProblemText(), c.Line) << c.Name << "=" << c.Stored;
        // A non-empty expected line means the value was refused.
        if (*c.Line) {
            ASSERT_EQ(s.Problems().size(), 1u);
            EXPECT_EQ(s.Problems()[0].Name, c.Name);
            EXPECT_EQ(s.Problems()[0].Found, c.Stored);
            // A refused value does not count as stored, even though the file named it.
            EXPECT_FALSE(s.Stored(c.Name));
        }
    }
}

TEST(SettingsReadingTest, TheOldestTwoAreReadAsTheyAlwaysWereAndNeverRefused)
{
    struct TCase
    {
        std::map<std::string, std::string> File;
        std::optional<bool> OnTop;
        bool Ask;
    };
    // In these cases StayOnTop is true for "1" and "1.0" and false for "2" or "banana". AskStartup
    // turns false only for "0", even with spaces, and stays true for "yes" or when missing. None
    // of these values is reported as a problem.
    const TCase cases[] = {
        {{{"StayOnTop", "1"}, {"AskStartup", "0"}}, true, false},
        {{{"StayOnTop", "0"}, {"AskStartup", "1"}}, false, true},
        {{{"StayOnTop", "1.0"}, {"AskStartup", " 0 "}}, true, false},
        {{{"StayOnTop", "2"}, {"AskStartup", "yes"}}, false, true},
        {{{"StayOnTop", "banana"}}, false, true},
    };
    for (const TCase& c : cases) {
        const TSettings s = ReadFrom(c.File);
        EXPECT_EQ(s.StayOnTop(), c.OnTop);
        EXPECT_EQ(s.AskStartup(), c.Ask);
        EXPECT_TRUE(s.Problems().empty());
    }
}

TEST(SettingsReadingTest, EveryBadValueIsNamedOnceInOneLine)
{
    // Three of the four values are bad. KeepHistory "1" is valid and must not be counted.
    const TSettings s = ReadFrom({{T::ResultInPopup, "banana"}, {T::SpeakSelectionKey, "Ctrl+Alt+Nonsense"},
                                  {T::MyLanguage, "klingon"}, {T::KeepHistory, "1"}});
    EXPECT_EQ(s.Problems().size(), 3u);
    // Problems are joined with single spaces, and they are not in the map's alphabetical order.
    EXPECT_EQ(s.ProblemText(), "SpeakSelectionKey \"Ctrl+Alt+Nonsense\" is not a key: Ctrl+Alt+S is used. "
                               "ResultInPopup \"banana\" is not 0 or 1: 1 is used. "
                               "MyLanguage \"klingon\" is no language code: the system's language is used.");
    EXPECT_TRUE(s.Flag(T::KeepHistory));
}

TEST(SettingsReadingTest, ChangedNamesTheSettingsWhoseValueMovedInTheTablesOrder)
{
    const TSettings before = ReadFrom({{T::ResultInPopup, "1"}, {T::TranslateSelectionKey, "Ctrl+Alt+E"}});
    // A copy starts equal, so nothing has changed.
    TSettings after = before;
    EXPECT_TRUE(after.Changed(before).empty());
    after.Set(T::HistoryLimit, "50");
    after.Set(T::ResultInPopup, "1"); // the same value again is no change
    after.Set(T::TranslateSelectionKey, "Ctrl+Alt+G");
    // HistoryLimit was set first, yet the list follows the settings table's order. ResultInPopup
    // is absent because its value did not move.
    EXPECT_EQ(after.Changed(before), (std::vector<std::string>{T::TranslateSelectionKey, T::HistoryLimit}));
    // An unknown name is refused with invalid_argument rather than added.
    EXPECT_THROW(after.Set("NoSuchSetting", "1"), std::invalid_argument);
}

} // namespace
