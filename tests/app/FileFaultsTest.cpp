#include "AppFixture.h"

#include "DefaultConfig.h"
#include "EventWait.h"
#include "LoopService.h"
#include "ProcessProbe.h"
#include "TrayIcon.h"
#include "WithoutFileRights.h"

#include <QAction>
#include <QToolButton>

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The default document as Exit writes it.
std::string WrittenDefault()
{
    return std::string(DefaultConfigText) + "\r\n";
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To)
{
    Text.replace(Text.find(From), From.size(), To);
    return Text;
}

// The size of the "huge" configuration files: 50 MB, or 8 MB under AddressSanitizer, which reads
// them some fifteen times slower; the larger figure runs in the plain build.
std::size_t HugeConfigSize()
{
    return ProcessProbe::UnderAddressSanitizer() ? 8u << 20 : 50u << 20;
}

// Names in the working directory, to see that no temporary file is left behind.
std::vector<std::string> Entries()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileFaultTest : public TAppFixture
{
protected:
    // Exit answered No: the document is written and the program keeps running.
    void ExitAnsweredNo()
    {
        Dialogs.Answers = {false};
        Window->actExit->trigger();
    }
};

} // namespace

TEST_F(FileFaultTest, UnusableConfigFileRunsOnTheDefaultAndIsNeverLost)
{
    const std::string Broken = "<?xml version=\"1.0\"?>\r\n<translators>\r\n" + std::string(HugeConfigSize(), 'x');
    const std::string BrokenProblem =
        "Cannot read \"config.xml\" (line 3: Invalid XML Element: Erroneous end of tag, expecting </translators> but "
        "</> found.): using the built-in services; the file will be kept as \"config.xml.broken\".";
    struct TCase
    {
        const char* Name;
        std::function<void()> Prepare;
        // The status line at start.
        std::string Status;
        // What Exit does with it: keeps its bytes (when it has any that did not parse) and
        // writes the default over it, or reports that it cannot and keeps the file.
        bool ExitWrites;
        std::function<void()> ExpectUnchanged;
    };
    const TCase Cases[] = {
        {"unreadable",
         [] {
             WriteFileBytes("config.xml", WrittenDefault());
             fs::permissions("config.xml", fs::perms::none);
         },
         "Cannot read \"config.xml\" (Permission denied): using the built-in services.", false,
         [] {
             EXPECT_EQ(fs::status("config.xml").permissions() & fs::perms::all, fs::perms::none);
             EXPECT_EQ(ReadFileBytes("config.xml"), WrittenDefault());
         }},
        {"a folder",
         [] {
             fs::create_directory("config.xml");
             WriteFileBytes("config.xml/inside", "kept");
         },
         "Cannot read \"config.xml\" (Is a directory): using the built-in services.", false,
         [] { EXPECT_EQ(ReadFileBytes("config.xml/inside"), "kept"); }},
        {"a dangling link", [] { fs::create_symlink("gone.xml", "config.xml"); }, "", true,
         [] {
             EXPECT_TRUE(fs::is_symlink("config.xml"));
             EXPECT_FALSE(fs::exists("gone.xml"));
         }},
        {"a huge file that never closes its root", [&] { WriteFileBytes("config.xml", Broken); }, BrokenProblem, true,
         [&] { EXPECT_TRUE(ReadFileBytes("config.xml") == Broken); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempDir Dir;
        TWorkingDir Cwd(Dir.Path());
        Dialogs.Errors.clear();
        C.Prepare();
        {
            TWithoutFileRights User;
            Start();
        }
        EXPECT_EQ(Window->tbSelectTranslator->text().toStdString(), "Babelfish");
        EXPECT_TRUE(Dialogs.Errors.empty());
        EXPECT_EQ(Window->StatusText(), C.Status);
        C.ExpectUnchanged();

        // Exit writes what the program runs on; where it cannot, it says so and keeps the file.
        Window->popLanguages->actions()[2]->trigger();
        {
            TWithoutFileRights User;
            ExitAnsweredNo();
        }
        const std::string Written = Replaced(WrittenDefault(), "<sellang>0</sellang>", "<sellang>2</sellang>");
        if (C.ExitWrites) {
            EXPECT_TRUE(Dialogs.Errors.empty());
            EXPECT_TRUE(ReadFileBytes("config.xml") == Written);
            // The second Exit finds the document the first one wrote: no copy of that is kept.
            ExitAnsweredNo();
            EXPECT_TRUE(Dialogs.Errors.empty());
        } else {
            ASSERT_EQ(Dialogs.Errors.size(), 1u);
            EXPECT_EQ(Dialogs.Errors[0].first, "Parlino");
            EXPECT_THAT(Dialogs.Errors[0].second, HasSubstr("config.xml"));
            C.ExpectUnchanged();
        }
        // The broken file's bytes, once and whole, whatever the number of Exits.
        if (C.Status == BrokenProblem) {
            EXPECT_TRUE(ReadFileBytes("config.xml.broken") == Broken);
        }
        EXPECT_EQ(fs::exists("config.xml.broken"), C.Status == BrokenProblem);
        EXPECT_FALSE(fs::exists("config.xml.broken.1"));
        Window.reset();
    }
}

TEST_F(FileFaultTest, UnusualButValidConfigFilesComeBackByteForByte)
{
    struct TCase
    {
        const char* Name;
        std::string Text;
    };
    const TCase Cases[] = {
        // Single-byte text of the system's code page, and bytes that are no UTF-8 at all.
        {"non-UTF-8 bytes", Replaced(Replaced(WrittenDefault(), "<name>Babelfish</name>", "<name>\xDC" "bersetzer \x80\xFF</name>"),
                                     "Google - Beta Translator", "\xC3\x28 \xE9t\xE9 \xA0\x81")},
        {"a huge description", Replaced(WrittenDefault(), "Google - Beta Translator", std::string(HugeConfigSize(), 'd'))},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempDir Dir;
        TWorkingDir Cwd(Dir.Path());
        WriteFileBytes("config.xml", C.Text);
        Start();
        EXPECT_EQ(ServiceEntries(*Window).size(), 2);
        ExitAnsweredNo();
        EXPECT_TRUE(Dialogs.Errors.empty());
        EXPECT_TRUE(ReadFileBytes("config.xml") == C.Text) << "the file changed";
        Window.reset();
    }
}

TEST_F(FileFaultTest, ReadOnlyWorkingDirectoryAtExitKeepsTheOldFileAndSaysSo)
{
    WriteFileBytes("config.xml", WrittenDefault());
    Start();
    Window->popLanguages->actions()[2]->trigger();
    fs::permissions(".", fs::perms(0555));
    {
        TWithoutFileRights User;
        ExitAnsweredNo();
    }
    fs::permissions(".", fs::perms::owner_all, fs::perm_options::add);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].first, "Parlino");
    EXPECT_THAT(Dialogs.Errors[0].second, HasSubstr("\"config.xml\""));
    EXPECT_THAT(Dialogs.Errors[0].second, HasSubstr("Permission denied"));
    EXPECT_EQ(ReadFileBytes("config.xml"), WrittenDefault());
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.xml"});
}

TEST_F(FileFaultTest, AnswerFileThatCannotBeWrittenEndsTheRequestWithAnError)
{
    TLoopbackHttpServer Server;
    Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Hallo")));
    WriteFileBytes("config.xml", LoopConfig(Server.Url("/tr")));
    WriteFileBytes("lastquery1.html", "the previous page");
    fs::permissions("lastquery1.html", fs::perms::owner_read);
    TfrmMain& w = Start();
    w.Requests.FResult = "before";
    {
        TWithoutFileRights User;
        w.actTranslate->trigger();
        ASSERT_TRUE(RunEventsUntil([&] { return !w.Requests.Grabber->Working(); }, 10000));
    }
    EXPECT_EQ(w.StatusText(), "Error: Cannot create file \"lastquery1.html\". Permission denied");
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].second, "Cannot create file \"lastquery1.html\". Permission denied");
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_EQ(w.TrayIcon->IconIndex(), 4);
    EXPECT_EQ(w.Requests.FResult, "before");
    EXPECT_EQ(ReadFileBytes("lastquery1.html"), "the previous page");
}
