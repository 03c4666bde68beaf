/*
 * Tests TSettingsStore on a temporary settings file from TTempSettings. KeyText brings key text
 * into the one form Qt writes. Read falls back to defaults for bad values, records each as a
 * problem and leaves the file's bytes alone. Write gets the settings as read and as changed, and
 * stores only the changes and the repaired values, in types that TAppSettings reads back.
 */
#include "AppSettings.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

namespace {

using T = TSettingsTable;

TEST(SettingsStoreTest, AKeyIsOneCombinationThatTheKeyboardHasWrittenAsQtWritesIt)
{
    struct TCase
    {
        const char* Text;
        std::optional<std::string> Key;
    };
    const TCase cases[] = {
        {"Ctrl+Alt+E", "Ctrl+Alt+E"},
        {"ctrl+alt+g", "Ctrl+Alt+G"},
        {"Alt+Ctrl+T", "Ctrl+Alt+T"},
        {"Ctrl+Shift+F9", "Ctrl+Shift+F9"},
        {"Meta+T", "Meta+T"},
        {"Ctrl+Alt+Nonsense", std::nullopt},
        {"Ctrl+A, Ctrl+B", std::nullopt},
        {"Ctrl+Alt+", std::nullopt},
        {"banana", std::nullopt},
    };
    // Modifier order and letter case are brought into one form: "Alt+Ctrl+T" becomes "Ctrl+Alt+T".
    // An unknown key name, two combinations, a trailing plus or a bare word give no key.
    for (const TCase& c : cases)
        EXPECT_EQ(TSettingsStore::KeyText(c.Text), c.Key) << c.Text;
}

TEST(SettingsStoreTest, ReadingABadFileUsesTheDefaultsAndLeavesItsBytesAlone)
{
    TTempSettings settings;
    // Four values are bad: the flag, both keys and the language. KeepHistory=true is valid.
    const std::string text = "[General]\nResultInPopup=banana\nSpeakSelectionKey=Ctrl+Alt+Nonsense\n"
                             "MyLanguage=xx\nTranslateSelectionKey=\"Ctrl+A, Ctrl+B\"\nKeepHistory=true\n";
    const std::string file = settings.WriteSettingsFile("Halvark", "Parlino", text);
    const TSettings read = TSettingsStore::Read();
    EXPECT_TRUE(read.Flag(T::ResultInPopup));
    EXPECT_EQ(read.Text(T::SpeakSelectionKey), "Ctrl+Alt+S");
    EXPECT_EQ(read.Text(T::TranslateSelectionKey), "Ctrl+Alt+E");
    EXPECT_EQ(read.Text(T::MyLanguage), "");
    EXPECT_TRUE(read.Flag(T::KeepHistory));
    // Each bad value counts as one problem, 4 in all, and ProblemText quotes the bad value.
    EXPECT_EQ(read.Problems().size(), 4u) << read.ProblemText();
    EXPECT_NE(read.ProblemText().find("TranslateSelectionKey \"Ctrl+A, Ctrl+B\" is not a key"), std::string::npos);
    // Reading never rewrites the file, not even the repaired values.
    EXPECT_EQ(ReadFileBytes(file), text);
}

TEST(SettingsStoreTest, WritingStoresTheChangesAndTheRepairsInTheTypesAnOlderParlinoReads)
{
    TTempSettings settings;
    // AskStartup=0 must survive, and the bad ResultInPopup must be repaired on write.
    const std::string file = settings.WriteSettingsFile(
        "Halvark", "Parlino", "[General]\nAskStartup=0\nResultInPopup=banana\nTranslateScreenKey=Ctrl+Alt+O\n");
    const TSettings before = TSettingsStore::Read();
    TSettings now = before;
    now.Set(T::TranslateSelectionKey, "Ctrl+Alt+G");
    now.Set(T::TranslateScreenKey, "");
    now.Set(T::HistoryLimit, "250");
    now.Set(T::MyLanguage, "ca");
    // Write compares the two states, so it can tell the changed and repaired settings from the
    // rest.
    TSettingsStore::Write(before, now);

    const TSettings after = TSettingsStore::Read();
    // A read-back has no problems and differs from now in nothing.
    EXPECT_TRUE(after.Problems().empty()) << after.ProblemText();
    EXPECT_TRUE(after.Changed(now).empty());
    // As an older Parlino reads them.
    const TAppSettings old;
    EXPECT_TRUE(old.ReadResultInPopup());
    EXPECT_EQ(old.ReadText(T::TranslateSelectionKey), "Ctrl+Alt+G");
    EXPECT_EQ(old.ReadText(T::TranslateScreenKey), "");
    EXPECT_EQ(old.ReadText(T::MyLanguage), "ca");
    const std::string bytes = ReadFileBytes(file);
    // The repaired flag is stored as the integer 1, and AskStartup keeps its 0.
    EXPECT_NE(bytes.find("ResultInPopup=1\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("HistoryLimit=250\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("AskStartup=0\n"), std::string::npos) << bytes;
    // Unchanged settings are not written.
    EXPECT_EQ(bytes.find("KeepHistory"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("SpeakSelectionKey"), std::string::npos) << bytes;
}

} // namespace
