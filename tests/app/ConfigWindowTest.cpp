/*
 * Drives a real main window, through TAppFixture, to check how config.xml in the working directory
 * is read at start and written at exit. The default applies when the file is missing, broken or
 * elsewhere. The tests also cover the menus and captions built from it, the pair chosen through
 * the menus, and the error shown when writing fails. Captions renders each menu entry with " *"
 * when it is checked, so the state of a whole menu compares as one vector. ExitAnsweredNo scripts
 * No to the exit question, after which the document is written and the window stays, so a test can
 * read config.xml and go on.
 */
#include "AppFixture.h"

#include "DefaultConfig.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Text(const QString& S)
{
    return S.toStdString();
}

std::vector<std::string> Captions(const QList<QAction*>& Actions)
{
    std::vector<std::string> captions;
    for (const QAction* a : Actions)
        captions.push_back(Text(a->text()) + (a->isChecked() ? " *" : ""));
    return captions;
}

// Exit answered No: the document is written and the program keeps running.
void ExitAnsweredNo(TfrmMain& Window, TScriptedDialogs& Dialogs)
{
    // A single scripted answer, used by the exit question that trigger asks.
    Dialogs.Answers = {false};
    Window.actExit->trigger();
}

} // namespace

using ConfigWindowTest = TAppFixture;

TEST_F(ConfigWindowTest, FirstStartRunsOnTheDefaultServices)
{
    TfrmMain& w = Start();
    // Loading the default writes nothing; the file appears only at exit.
    EXPECT_FALSE(FileExists("config.xml")) << "nothing is written at start-up";
    EXPECT_EQ(Captions(ServiceEntries(w)), (std::vector<std::string>{"Babelfish *", "Google"}));
    // The default translator has 19 pairs, numbered with two hexadecimal digits, so entry 10 is
    // "0A".
    ASSERT_EQ(w.popLanguages->actions().size(), 19);
    EXPECT_EQ(Text(w.popLanguages->actions()[0]->text()), "00. English to German [en_de]");
    EXPECT_TRUE(w.popLanguages->actions()[0]->isChecked());
    EXPECT_EQ(Text(w.popLanguages->actions()[10]->text()), "0A. French to English [fr_en]");
    // The button shows the selected pair's code in upper case, with the translator's own
    // separator.
    EXPECT_EQ(Text(w.xtbTranslate->text()), "EN_DE");
    EXPECT_EQ(Text(w.tbSelectTranslator->text()), "Babelfish");
    EXPECT_EQ(Text(w.windowTitle()), "Parlino  on Babelfish [EN_DE]");
    EXPECT_EQ(w.Selection.FCharset, "UTF-8");
}

TEST_F(ConfigWindowTest, ChoosingATranslatorAndAPairThroughTheMenus)
{
    TfrmMain& w = Start();
    w.show();
    ServiceEntries(w)[1]->trigger();
    EXPECT_EQ(Captions(ServiceEntries(w)), (std::vector<std::string>{"Babelfish", "Google *"}));
    EXPECT_EQ(w.popLanguages->actions().size(), 12);
    EXPECT_EQ(Text(w.xtbTranslate->text()), "EN|DE");
    EXPECT_EQ(Text(w.windowTitle()), "Parlino  on Google [EN|DE]");
    // The charset follows the chosen translator: UTF-8 for the first entry, windows-1252 for the
    // second.
    EXPECT_EQ(w.Selection.FCharset, "windows-1252");

    // A pair is remembered in the document and shown on the button; the caption keeps the old
    // code until a translator is chosen.
    w.popLanguages->actions()[2]->trigger();
    EXPECT_EQ(Text(w.xtbTranslate->text()), "EN|ES");
    EXPECT_EQ(Text(w.xtbTranslate->toolTip()), "02. English to Spanish [en|es]");
    // Choosing a pair updates the button and tooltip at once, but the title only changes when a
    // translator is chosen.
    EXPECT_EQ(Text(w.windowTitle()), "Parlino  on Google [EN|DE]");
    EXPECT_TRUE(w.popLanguages->actions()[2]->isChecked());
    EXPECT_FALSE(w.popLanguages->actions()[0]->isChecked());

    // Back on Babelfish its own remembered pair shows again.
    ServiceEntries(w)[0]->trigger();
    // Each translator keeps its own selected pair, so switching back does not carry over the
    // second translator's choice.
    EXPECT_EQ(Text(w.xtbTranslate->text()), "EN_DE");
}

TEST_F(ConfigWindowTest, ExitWritesTheChosenPairAndTheDefaultRoundTrips)
{
    TfrmMain& w = Start();
    ExitAnsweredNo(w, Dialogs);
    // With nothing changed, the written file is the default text byte for byte plus a final CRLF.
    EXPECT_EQ(ReadFileBytes("config.xml"), std::string(DefaultConfigText) + "\r\n");

    w.popLanguages->actions()[2]->trigger();
    ExitAnsweredNo(w, Dialogs);
    const std::string written = ReadFileBytes("config.xml");
    // The chosen pair is stored as its menu index in sellang.
    EXPECT_NE(written.find("<sellang>2</sellang>"), std::string::npos);
    EXPECT_EQ(Dialogs.Errors.size(), 0u);

    // The next start remembers the pair.
    Window.reset();
    TfrmMain& again = Start();
    // Index 2 of the first translator's list is en_fr, so the restarted window shows "EN_FR".
    EXPECT_EQ(Text(again.xtbTranslate->text()), "EN_FR");
}

TEST_F(ConfigWindowTest, BrokenFileIsLeftAloneAndTheDefaultUsed)
{
    // An unterminated document; it is not parsed, not overwritten, and not reported.
    const std::string broken = "<translators><translator><name>X</name>";
    WriteFileBytes("config.xml", broken);
    TfrmMain& w = Start();
    EXPECT_EQ(Text(w.tbSelectTranslator->text()), "Babelfish");
    EXPECT_EQ(ReadFileBytes("config.xml"), broken);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(ConfigWindowTest, FailedWriteAtExitIsReportedAndKeepsTheOldFile)
{
    const std::string old = DefaultConfigText;
    WriteFileBytes("config.xml", old);
    TfrmMain& w = Start();
    // For a normal user the folder is made read-only, so no new config.xml can be created in it.
    // Root ignores that, so the file is replaced by a folder of the same name.
    if (geteuid() != 0) {
        chmod(Work.Path().c_str(), 0555);
    } else {
        // root ignores folder permissions; make the target a folder instead, which no file can
        // replace.
        std::filesystem::remove("config.xml");
        std::filesystem::create_directory("config.xml");
        WriteFileBytes("config.xml/keep", old);
    }
    Dialogs.Answers = {true};
    // The exit command runs inside the event loop. If the window does not end the loop itself
    // within 1500 ms, the timer ends it with -1, so a return of 0 shows the window's own exit
    // ended the program.
    QTimer::singleShot(1500, [] { QCoreApplication::exit(-1); });
    QTimer::singleShot(0, [&] { w.actExit->trigger(); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "Yes still ends the program";
    // Write access is restored before the ASSERT below, which could return early and leave the
    // folder impossible to clear.
    chmod(Work.Path().c_str(), 0755);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].first, "Parlino");
    EXPECT_NE(Dialogs.Errors[0].second.find("config.xml"), std::string::npos);
    // The error names the file and ends as a sentence, with a period.
    EXPECT_EQ(Dialogs.Errors[0].second.back(), '.');
    if (std::filesystem::is_directory("config.xml"))
        EXPECT_EQ(ReadFileBytes("config.xml/keep"), old);
    else
        EXPECT_EQ(ReadFileBytes("config.xml"), old);
}

TEST_F(ConfigWindowTest, ConfigInTheProgramFolderIsNotSeenFromAnotherWorkingDirectory)
{
    // A config.xml in a directory other than the working one is not read; the window still starts
    // on the default.
    TTempDir other;
    WriteFileBytes(other.File("config.xml"),
                   "<?xml version=\"1.0\"?><t><translator><name>Elsewhere</name><selected>1</selected>"
                   "</translator></t>");
    TfrmMain& w = Start();
    EXPECT_EQ(Text(w.tbSelectTranslator->text()), "Babelfish");
}

TEST_F(ConfigWindowTest, FileWithoutTranslatorsLeavesTheMenusEmpty)
{
    // A valid document with no translator entries, which is different from a broken file: it is
    // used, not replaced by the default.
    WriteFileBytes("config.xml", "<?xml version=\"1.0\"?>\r\n<translators>\r\n</translators>");
    TfrmMain& w = Start();
    EXPECT_TRUE(ServiceEntries(w).isEmpty());
    // The remove entry is hidden because no service is current.
    EXPECT_FALSE(w.actRemoveService->isVisible()) << "no service is current";
    EXPECT_TRUE(w.popLanguages->actions().isEmpty());
    EXPECT_EQ(Text(w.windowTitle()), "Parlino  on  []");
    // The translating commands then send nothing and change nothing.
    w.memText->setPlainText("hello");
    w.actTranslate->trigger();
    // No query is recorded and the look-up button stays enabled.
    EXPECT_EQ(w.Requests.FQuery, "");
    EXPECT_TRUE(w.tbLookUp->isEnabled());
}
