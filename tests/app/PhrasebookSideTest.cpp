/*
 * Drives the real main window with key clicks and menu actions against a loopback HTTP server that
 * answers two fixed texts, then checks the status line, the store's file in the working folder and
 * what the Phrasebook window lists. SetUp points the Loop service at that server. StartActive
 * makes the window active with the focus in memText, so typed keys and its shortcuts reach it.
 * Translate only returns once the status says the work is done. Tests that span two runs reset
 * Window before the next Start, so the second run reads the store from disk.
 */
#include "AppFixture.h"

#include "LoopService.h"
#include "Phrasebook.h"
#include "PhrasebookSide.h"
#include "PreferencesCommand.h"
#include "frmPreferences.h"
#include "ProgressTexts.h"
#include "StoredHistory.h"
#include "frmPhrasebook.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <filesystem>

// The phrasebook as the real window offers it: Ctrl+S, the Phrasebook window, the history kept
// across runs, on the real store in the test's working folder.

namespace {

class PhrasebookSideTest : public TAppFixture
{
protected:
    void SetUp() override
    {
        TAppFixture::SetUp();
        // The config written here names the loopback server as the Loop service's address, so no
        // translation leaves the machine.
        WriteFileBytes("config.xml", LoopConfig(Server.Url("/tr")));
        // Responses are keyed by the whole path and query, so only these two texts, sent from EN
        // to DE, have answers set.
        Server.SetResponse("/tr?lp=EN_DE&q=Good%20morning", TLoopbackResponse::Ok(Answer("Guten Morgen")));
        Server.SetResponse("/tr?lp=EN_DE&q=cat", TLoopbackResponse::Ok(Answer("Katze")));
    }

    TfrmMain& StartActive()
    {
        TfrmMain& w = Start();
        w.show();
        // Shortcuts such as Ctrl+S and Ctrl+B are sent as key clicks on memText, so the window
        // must be the active one and memText must hold the focus.
        QApplication::setActiveWindow(&w);
        w.memText->setFocus();
        return w;
    }

    bool Translate(TfrmMain& W, const char* Text)
    {
        W.memText->setPlainText(QString::fromUtf8(Text));
        // Cleared first, so that a DoneText left over from the previous translation cannot end the
        // wait at once.
        W.SetStatusText("");
        QTest::keyClick(W.memText, Qt::Key_Return);
        // Returns false when the status has not reached DoneText within 10 seconds.
        return QTest::qWaitFor([&] { return W.StatusText() == DoneText; }, 10000);
    }

    // The program makes this file only when it opens the store, so whether the file exists shows
    // whether the store was opened at all.
    static bool StoreExists() { return std::filesystem::exists(PhrasebookFileName); }

    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(PhrasebookSideTest, CtrlSSavesTheNewestTranslationAndTheNextRunFindsIt)
{
    {
        TfrmMain& w = StartActive();
        QTest::keyClick(w.memText, Qt::Key_S, Qt::ControlModifier);
        // Ctrl+S with no translation yet only sets this status line.
        EXPECT_EQ(w.StatusText(), "There is no translation to save yet.");
        EXPECT_FALSE(StoreExists()) << "nothing saved, nothing opened";

        ASSERT_TRUE(Translate(w, "cat"));
        // Two translations are made so that the save can be seen to keep only the newest one,
        // "Good morning", and not "cat".
        ASSERT_TRUE(Translate(w, "Good morning"));
        EXPECT_FALSE(StoreExists()) << "translations alone do not open the store";
        QTest::keyClick(w.memText, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(w.StatusText(), "Saved to the phrasebook.");
        EXPECT_TRUE(StoreExists());
    }
    // Ends the first run. The Start that follows builds a new window, which can find the entry
    // only by reading it back from the file.
    Window.reset();

    TfrmMain& w = StartActive();
    // Counted after the new start, so the check at the end covers only the Phrasebook window's
    // work.
    const std::size_t requests = Server.RequestCount();
    QTest::keyClick(w.memText, Qt::Key_B, Qt::ControlModifier);
    // The Phrasebook window is made when Ctrl+B first shows it (the tray test checks Made), so it
    // must not be reached before the key click.
    TfrmPhrasebook& book = *w.Phrasebook->Window;
    ASSERT_TRUE(book.isVisible());
    ASSERT_EQ(book.Shown().size(), 1u) << "the newest translation only";
    const TPhrasebookEntry& saved = book.Shown()[0];
    EXPECT_EQ(saved.Source, "Good morning");
    EXPECT_EQ(saved.Translation, "Guten Morgen");
    EXPECT_EQ(saved.SourceLanguage, "en");
    EXPECT_EQ(saved.TargetLanguage, "de");
    EXPECT_EQ(saved.Service, "Loop");

    // Found by a word's beginning; Enter in the search field shows it in the main window.
    QLineEdit* search = book.findChild<QLineEdit*>("edtSearch");
    ASSERT_NE(search, nullptr);
    // "morg" is the beginning of the second word of the source, not of the text, and it still
    // finds the entry.
    search->setText("morg");
    ASSERT_EQ(book.Shown().size(), 1u);
    QApplication::setActiveWindow(&book);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "Good morning");
    // The translation comes from the store, not from the server, yet it reaches DefaultWWW later,
    // so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.DefaultWWW->toPlainText().contains("Guten Morgen"); }, 5000))
        << w.DefaultWWW->toPlainText().toStdString();
    EXPECT_EQ(Server.RequestCount(), requests) << "showing an entry sends nothing";
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PhrasebookSideTest, TheTrayMenuOpensThePhrasebook)
{
    TfrmMain& w = Start();
    QAction* entry = nullptr;
    for (QAction* action : w.PopupMenu1->actions())
        if (action->text() == "&Phrasebook...")
            entry = action;
    ASSERT_NE(entry, nullptr);
    // Nothing has made the Phrasebook window yet; the menu entry makes it and shows it.
    EXPECT_FALSE(w.Phrasebook->Window.Made()) << "made at its first showing";
    entry->trigger();
    EXPECT_TRUE(w.Phrasebook->Window->isVisible());
}

TEST_F(PhrasebookSideTest, TheHistoryReachesTheDiskOnlyWhenKept)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        // Removed at the start of each pass, so the pass that does not keep the history starts
        // without the file the other pass made.
        std::filesystem::remove(PhrasebookFileName);
        // Off unless asked for.
        Settings->WriteSettingsFile("Halvark", "Parlino", keep ? "[General]\nAskStartup=0\nKeepHistory=1\n" : "[General]\nAskStartup=0\n");
        TfrmMain& w = StartActive();
        ASSERT_TRUE(Translate(w, "cat"));
        ASSERT_TRUE(Translate(w, "Good morning"));
        // With KeepHistory unset, two translations leave no file behind. With it set, each
        // translation is written as history.
        EXPECT_EQ(StoreExists(), keep);
        if (keep) {
            TPhrasebook store;
            // "guten" only matches the translation, so the search looks in both sides of an entry.
            const std::vector<TPhrasebookEntry> found = store.Search(TEntryKind::History, "guten");
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].Source, "Good morning");
            EXPECT_EQ(store.Count(TEntryKind::Phrasebook), 0u) << "the history is not the phrasebook";
        }
        // Up and Down recall this run's entries either way.
        QTest::keyClick(w.memText, Qt::Key_Up);
        EXPECT_EQ(w.memText->toPlainText().toStdString(), "cat");
        QTest::keyClick(w.memText, Qt::Key_Down);
        EXPECT_EQ(w.memText->toPlainText().toStdString(), "Good morning");
        Window.reset();
    }
}

TEST_F(PhrasebookSideTest, ClearHistoryInPreferencesAsksAndThenEmptiesTheKeptHistoryOnly)
{
    Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\nKeepHistory=1\n");
    TfrmMain& w = StartActive();
    ASSERT_TRUE(Translate(w, "Good morning"));
    // Saving adds a phrasebook entry next to the kept history entry, so the clearing can be seen
    // to spare it.
    QTest::keyClick(w.memText, Qt::Key_S, Qt::ControlModifier);
    w.actPreferences->trigger();
    ASSERT_NE(w.Preferences, nullptr);
    TfrmPreferences* form = w.Preferences->Form();
    ASSERT_NE(form, nullptr);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The first pass answers No and the history entry stays; the second answers Yes and it
        // goes. Each click asks once, which makes two questions in all.
        Dialogs.Answers = {yes};
        form->btnClearHistory->click();
        EXPECT_EQ(TPhrasebook().Count(TEntryKind::History), yes ? 0u : 1u);
    }
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_EQ(TPhrasebook().Count(TEntryKind::Phrasebook), 1u) << "saved phrases stay";
    form->close();
}

TEST_F(PhrasebookSideTest, ABrokenFileIsSaidOnceAndTheSaveGoesToANewOne)
{
    // 4096 bytes of 'x' cannot be read as a store. The first save moves the file aside as .broken
    // and writes to a new one, and the status line reports both.
    WriteFileBytes(PhrasebookFileName, std::string(4096, 'x'));
    TfrmMain& w = StartActive();
    ASSERT_TRUE(Translate(w, "cat"));
    QTest::keyClick(w.memText, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(w.StatusText().find("phrasebook.sqlite.broken"), std::string::npos) << w.StatusText();
    EXPECT_NE(w.StatusText().find("Saved to the phrasebook."), std::string::npos) << w.StatusText();
    EXPECT_TRUE(std::filesystem::exists(std::string(PhrasebookFileName) + ".broken"));
    // The second save's status has no word of the broken file: it is reported once per run.
    QTest::keyClick(w.memText, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.StatusText(), "Saved to the phrasebook.") << "said once";
    EXPECT_EQ(TPhrasebook().Count(TEntryKind::Phrasebook), 1u);
    EXPECT_TRUE(Dialogs.Errors.empty());
}
