/*
 * Tests TAppSettings, TStartupEntry and TStartupRegistration. TAppSettings reads values by their
 * numeric meaning and writes them as integers. TStartupEntry writes the autostart desktop entry.
 * TStartupRegistration handles the first-run question and the start-up command. SettingsTest gives
 * each test a temporary settings and config folder from TTempSettings, scripted answers from
 * TScriptedDialogs, which records each question asked, and a registration. The rules checked: an
 * AskStartup of 0 stops both the question and the rewrite. Any other value, absent included,
 * rewrites the entry with the current path at each start without asking. The entry is written
 * before AskStartup, so a failure leaves AskStartup unset.
 */
#include "AppSettings.h"
#include "ScriptedDialogs.h"
#include "StartupEntry.h"
#include "StartupRegistration.h"
#include "TempSettings.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The path written into the Exec line, always followed by --own-folder.
const std::string ProgramPath = "/opt/parlino/bin/parlino";

// Questions are compared character for character, including the CRLF line breaks.
const char* const ExpectedFirstRunQuestion =
    "Do you want to start automatically Parlino\r\n"
    "when Windows starts up?!\r\n"
    "\r\n"
    "Hint: You can remove Parlino from start up \r\n"
    "calling \"StartUp?\" in the application menu.";
const char* const ExpectedStartUpQuestion = "Do you want to start automatically Parlino\r\nwhen Windows starts up?!";

class SettingsTest : public ::testing::Test
{
protected:
    // Writes through QSettings under the same organization and application names that the
    // program's settings file uses.
    void SetValue(const char* Name, const QVariant& Value)
    {
        QSettings("Halvark", "Parlino").setValue(Name, Value);
    }

    // Gives no value when AskStartup is missing or stored in a type that is not read.
    std::optional<TSettingValue> AskStartup() const { return TAppSettings().Read(TAppSettings::AskStartup); }

    // Raw bytes of the autostart entry at the folder TTempSettings prepared.
    std::string EntryText() const { return ReadFileBytes(Temp.AutostartFile()); }

    TTempSettings Temp;
    TScriptedDialogs Dialogs;
    TStartupRegistration Registration;
};

} // namespace

// What counts as present and what a value equals: integers, and text by its numeric meaning.
TEST_F(SettingsTest, ReadsIntegersAndNumericText)
{
    struct TCase
    {
        const char* Line; // the value's line in the settings file; empty: no value
        bool Present;
        bool Equals0;
        bool Equals1;
    };
    // A quoted " 1 " and "1.0" both equal 1, and "1x" is present but equals nothing. A list, a
    // byte array or a rect counts as absent.
    const TCase Cases[] = {
        {"", false, false, false},
        {"StayOnTop=0", true, true, false},
        {"StayOnTop=1", true, false, true},
        {"StayOnTop=\" 1 \"", true, false, true},
        {"StayOnTop=1.0", true, false, true},
        {"StayOnTop=2", true, false, false},
        {"StayOnTop=-1", true, false, false},
        {"StayOnTop=yes", true, false, false}, // text that is no number: any other value
        {"StayOnTop=", true, false, false},
        {"StayOnTop=1x", true, false, false},
        {"StayOnTop=@ByteArray(1)", false, false, false}, // another type: absent
        {"StayOnTop=1, 0", false, false, false},          // a list
        {"StayOnTop=@Rect(0 0 1 1)", false, false, false},
    };
    for (const TCase& Case : Cases) {
        TTempSettings Own; // a new file for each row, unknown to Qt's settings cache
        Own.WriteSettingsFile("Halvark", "Parlino", std::string("[General]\n") + Case.Line + "\n");

        // A new TAppSettings for each row reads that row's file.
        const auto Value = TAppSettings().Read(TAppSettings::StayOnTop);
        ASSERT_EQ(Value.has_value(), Case.Present) << Case.Line;
        if (!Value)
            continue;
        EXPECT_EQ(Value->Equals(0), Case.Equals0) << Case.Line;
        EXPECT_EQ(Value->Equals(1), Case.Equals1) << Case.Line;
    }
}

TEST_F(SettingsTest, StayOnTopIsPresentOnlyWhenStoredAndEqualsOneWhenOnTop)
{
    // ReadStayOnTop is true only for a value equal to 1: the text "on" reads as false.
    EXPECT_FALSE(TAppSettings().ReadStayOnTop().has_value());
    SetValue("StayOnTop", 0);
    EXPECT_EQ(TAppSettings().ReadStayOnTop(), std::optional<bool>(false));
    SetValue("StayOnTop", QString("1"));
    EXPECT_EQ(TAppSettings().ReadStayOnTop(), std::optional<bool>(true));
    SetValue("StayOnTop", QString("on"));
    EXPECT_EQ(TAppSettings().ReadStayOnTop(), std::optional<bool>(false));

    // Writing stores an Int, so the file holds a plain "StayOnTop=1".
    TAppSettings().WriteStayOnTop(true);
    EXPECT_EQ(QSettings("Halvark", "Parlino").value("StayOnTop").typeId(), QMetaType::Int);
    EXPECT_NE(ReadFileBytes(Temp.SettingsFile("Halvark", "Parlino")).find("StayOnTop=1\n"), std::string::npos);
}

TEST_F(SettingsTest, WriteFailureThrowsWithTheSettingsMessage)
{
    // A plain file where the settings folder belongs: nothing can be stored, even by root.
    WriteFileBytes(Temp.Dir.File("Halvark"), "");
    try {
        // The error names the key in single quotes and gives the settings' own message.
        TAppSettings().WriteInt(TAppSettings::AskStartup, 0);
        FAIL() << "no error";
    } catch (const std::runtime_error& Error) {
        EXPECT_NE(std::string(Error.what()).find("'AskStartup'"), std::string::npos) << Error.what();
        EXPECT_NE(std::string(Error.what()).find("access denied"), std::string::npos) << Error.what();
    }
}

TEST_F(SettingsTest, FirstStartYesRegistersAndSecondStartAsksNothing)
{
    Dialogs.Answers = {true};
    // A yes on the first start writes the entry and sets AskStartup to 0.
    Registration.CheckStartupRegistration(Dialogs, ProgramPath);

    ASSERT_EQ(Dialogs.Questions, std::vector<std::string>{ExpectedFirstRunQuestion});
    EXPECT_NE(EntryText().find("\nExec=" + ProgramPath + " --own-folder\n"), std::string::npos);
    ASSERT_TRUE(AskStartup());
    EXPECT_TRUE(AskStartup()->Equals(0));

    // AskStartup is 0, so a start from another path neither asks nor rewrites, and the entry keeps
    // the first path.
    Registration.CheckStartupRegistration(Dialogs, "/elsewhere/parlino");
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_NE(EntryText().find("\nExec=" + ProgramPath + " --own-folder\n"), std::string::npos);
}

TEST_F(SettingsTest, FirstStartNoLeavesNoEntryAndSecondStartAsksNothing)
{
    Dialogs.Answers = {false};
    // A no writes no entry but still sets AskStartup to 0, so the question is never asked again.
    Registration.CheckStartupRegistration(Dialogs, ProgramPath);

    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_FALSE(FileExists(Temp.AutostartFile()));
    ASSERT_TRUE(AskStartup());
    EXPECT_TRUE(AskStartup()->Equals(0));

    Registration.CheckStartupRegistration(Dialogs, ProgramPath);
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_FALSE(FileExists(Temp.AutostartFile()));
}

TEST_F(SettingsTest, AnEntryIsRewrittenAtEveryStartUntilAskStartupIsZero)
{
    // Absent, another number, and text that is no number all mean "ask"; so does another type.
    const char* const AskLines[] = {"", "AskStartup=1\n", "AskStartup=never\n", "AskStartup=@ByteArray(0)\n"};
    for (const char* Line : AskLines) {
        TTempSettings Own;
        const std::string File = Own.WriteSettingsFile("Halvark", "Parlino", std::string("[General]\n") + Line);
        // An entry with an old path is written first. Two starts follow with different paths, and
        // the last path is the one that must end up in the entry.
        TStartupEntry().Write("/old/place/parlino");

        TScriptedDialogs Quiet;
        TStartupRegistration().CheckStartupRegistration(Quiet, ProgramPath);
        TStartupRegistration().CheckStartupRegistration(Quiet, "/newer/place/parlino");

        EXPECT_TRUE(Quiet.Questions.empty()) << Line;
        EXPECT_NE(ReadFileBytes(Own.AutostartFile()).find("\nExec=/newer/place/parlino --own-folder\n"), std::string::npos)
            << Line;
        // Nothing is written to the settings by the rewrite.
        EXPECT_EQ(ReadFileBytes(File), std::string("[General]\n") + Line);
    }

    // 0 stops the rewrite whether stored as an integer or as the text "0"; the entry keeps its old
    // path.
    for (const QVariant& Zero : {QVariant(0), QVariant(QString("0"))}) {
        TTempSettings Own;
        QSettings("Halvark", "Parlino").setValue("AskStartup", Zero);
        TStartupEntry().Write("/old/place/parlino");
        TScriptedDialogs Quiet;
        TStartupRegistration().CheckStartupRegistration(Quiet, ProgramPath);
        EXPECT_TRUE(Quiet.Questions.empty());
        EXPECT_NE(ReadFileBytes(Own.AutostartFile()).find("\nExec=/old/place/parlino --own-folder\n"), std::string::npos);
    }
}

TEST_F(SettingsTest, StartUpCommandRecordsEitherAnswer)
{
    SetValue("AskStartup", 1);
    TStartupEntry().Write("/old/place/parlino");

    Dialogs.Answers = {true};
    // The start-up command asks its shorter question even with AskStartup at 1. A yes rewrites the
    // entry with the current path, and either answer sets AskStartup to 0.
    Registration.RemoveFromStartUp(Dialogs, ProgramPath);
    EXPECT_EQ(Dialogs.Questions, std::vector<std::string>{ExpectedStartUpQuestion});
    EXPECT_NE(EntryText().find("\nExec=" + ProgramPath + " --own-folder\n"), std::string::npos);
    EXPECT_TRUE(AskStartup()->Equals(0));

    // AskStartup is set back to 1 so that the no answer is seen writing 0 again.
    SetValue("AskStartup", 1);
    Dialogs.Answers = {false};
    Registration.RemoveFromStartUp(Dialogs, ProgramPath);
    EXPECT_FALSE(FileExists(Temp.AutostartFile()));
    EXPECT_TRUE(AskStartup()->Equals(0));

    // No again, with no entry left: still no error.
    Dialogs.Answers = {false};
    EXPECT_NO_THROW(Registration.RemoveFromStartUp(Dialogs, ProgramPath));

    // Yes creates the entry when there is none.
    Dialogs.Answers = {true};
    Registration.RemoveFromStartUp(Dialogs, ProgramPath);
    EXPECT_TRUE(FileExists(Temp.AutostartFile()));
}

TEST_F(SettingsTest, FailureToWriteTheEntryStopsBeforeAskStartupIsWritten)
{
    WriteFileBytes(Temp.Dir.File("autostart"), ""); // a file where the folder belongs
    Dialogs.Answers = {true};
    try {
        Registration.CheckStartupRegistration(Dialogs, ProgramPath);
        FAIL() << "no error";
    } catch (const std::runtime_error& Error) {
        EXPECT_NE(std::string(Error.what()).find("start-up entry"), std::string::npos) << Error.what();
    }
    // The entry failed, so AskStartup stays unset and the next start asks again.
    EXPECT_FALSE(AskStartup());
}

TEST_F(SettingsTest, EntryIsAValidDesktopEntryInTheConfigFolder)
{
    TStartupEntry Entry;
    // The entry lives in the temporary config folder's autostart directory.
    EXPECT_EQ(TStartupEntry::FileName(), Temp.AutostartFile());
    EXPECT_FALSE(Entry.Exists());
    // Removing an entry that does not exist does not throw.
    EXPECT_NO_THROW(Entry.Remove());

    Entry.Write("/opt/my programs/parlino");
    EXPECT_TRUE(Entry.Exists());
    // The path has a space, so Exec quotes it.
    EXPECT_EQ(EntryText(), "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Parlino\n"
                           "Exec=\"/opt/my programs/parlino\" --own-folder\n"
                           "Terminal=false\n");
    // Permissions are 0644: writable only by the owner and readable by all.
    EXPECT_EQ(fs::status(Temp.AutostartFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // No temporary file is left beside the entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(Temp.Dir.File("autostart")), fs::directory_iterator()), 1);

    Entry.Remove();
    EXPECT_FALSE(Entry.Exists());
}

TEST(StartupEntryTest, FolderFollowsXdgConfigHomeOrTheHomeFolder)
{
    TTempSettings Temp;
    const char* OldHome = std::getenv("HOME");
    // HOME is saved and restored, because the test sets it for the whole process.
    const std::string SavedHome = OldHome ? OldHome : "";
    setenv("HOME", "/home/someone", 1);

    // An unset, empty or relative XDG_CONFIG_HOME falls back to HOME/.config; only an absolute one
    // is used.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TStartupEntry::FileName(), "/home/someone/.config/autostart/parlino.desktop");
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(TStartupEntry::FileName(), "/home/someone/.config/autostart/parlino.desktop");
    setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    EXPECT_EQ(TStartupEntry::FileName(), "/home/someone/.config/autostart/parlino.desktop");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(TStartupEntry::FileName(), "/cfg/autostart/parlino.desktop");

    if (OldHome)
        setenv("HOME", SavedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(StartupEntryTest, ExecQuotesAndEscapesThePath)
{
    // A path is quoted when it holds a space, quote, dollar, backtick, backslash, tab, newline,
    // apostrophe or ;&|. Inside the quotes, ", $ and ` get a backslash, which the value escape
    // doubles to two in the file. % is doubled everywhere, and tab and newline become \t and \n
    // escapes.
    const std::pair<const char*, const char*> Cases[] = {
        {"/usr/bin/parlino", "/usr/bin/parlino"},
        {"/opt/my app/parlino", "\"/opt/my app/parlino\""},
        {"/opt/a\"b/parlino", "\"/opt/a\\\\\"b/parlino\""},
        {"/opt/$HOME/parlino", "\"/opt/\\\\$HOME/parlino\""},
        {"/opt/a`b`/parlino", "\"/opt/a\\\\`b\\\\`/parlino\""},
        // A backslash is escaped for the quoting and again for the value: four in the file.
        {"/opt/a\\b/parlino", "\"/opt/a\\\\\\\\b/parlino\""},
        {"/opt/100%/parlino", "/opt/100%%/parlino"},
        {"/opt/100% x/parlino", "\"/opt/100%% x/parlino\""},
        {"/opt/it's/parlino", "\"/opt/it's/parlino\""},
        {"/opt/a\tb/parlino", "\"/opt/a\\tb/parlino\""},
        {"/opt/a\nb/parlino", "\"/opt/a\\nb/parlino\""},
        {"/opt/a;b&c|d/parlino", "\"/opt/a;b&c|d/parlino\""},
    };
    for (const auto& [Path, Exec] : Cases)
        EXPECT_EQ(TStartupEntry::ExecValue(Path), Exec) << Path;
}
