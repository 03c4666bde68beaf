/*
 * Tests the Phrasebook window on its own, over a real store in a temporary folder that SetUp fills
 * with three saved entries. A history is built on the same store, and dialogs are scripted to hand
 * out Answers and Texts in order. OnShowEntry records each entry shown in ShownEntries instead of
 * a main window, and AskFileName returns whatever FileAnswer holds. The tests click controls found
 * by object name, then check Shown(), the store's counts, the clipboard, the status line and the
 * file written. The members are built in the order they are declared, so Dir comes before Store,
 * Store before History, and Window is destroyed first.
 */
#include "ErrorGuard.h"
#include "Phrasebook.h"
#include "PhrasebookSettings.h"
#include "ScriptedDialogs.h"
#include "StoredHistory.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "frmPhrasebook.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The Phrasebook window in a small host of its own: the real store on a file of a temporary
// folder, scripted dialogs, temporary settings.

namespace {

class PhrasebookWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved in the order niño, casa, gato. The list shows them the other way round, newest
        // first, and row 0 is "el gato".
        Store.Save({0, "el niño", "the boy", "es", "en", "Apertium", 100, ""});
        Store.Save({0, "la casa", "the house", "es", "en", "Apertium", 200, ""});
        Store.Save({0, "el gato", "the cat", "es", "en", "Google", 300, ""});
        Window = std::make_unique<TfrmPhrasebook>(Store, History, Guard, Dialogs);
        Window->OnShowEntry = [this](const TPhrasebookEntry& Entry) { ShownEntries.push_back(Entry); };
        // The bool is ignored: tests set FileAnswer before they export or import, and the window
        // reads and writes that path.
        Window->AskFileName = [this](bool) { return FileAnswer; };
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    template <typename T> T* Find(const char* Name) const
    {
        // When the widget is missing, a failure naming it is recorded, and the null pointer is
        // returned anyway.
        T* widget = Window->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(widget, nullptr) << Name;
        return widget;
    }

    std::vector<std::string> ShownSources() const
    {
        std::vector<std::string> sources;
        for (const TPhrasebookEntry& entry : Window->Shown())
            sources.push_back(entry.Source);
        return sources;
    }

    QTreeWidget* List() const { return Find<QTreeWidget>("lstEntries"); }

    void Select(const std::vector<int>& Rows) const
    {
        // Cleared first, so only the given rows are selected. Rows count the list as shown, with 0
        // the newest.
        List()->clearSelection();
        for (const int row : Rows)
            List()->topLevelItem(row)->setSelected(true);
    }

    TTempSettings Settings;
    TTempDir Dir;
    TScriptedDialogs Dialogs;
    TErrorGuard Guard{Dialogs};
    TPhrasebook Store{Dir.File("phrasebook.sqlite")};
    TStoredHistory History{Store};
    std::unique_ptr<TfrmPhrasebook> Window;
    std::vector<TPhrasebookEntry> ShownEntries;
    std::string FileAnswer;
};

TEST_F(PhrasebookWindowTest, ListsNewestFirstAndNarrowsAsOneTypes)
{
    EXPECT_EQ(ShownSources(), (std::vector<std::string>{"el gato", "la casa", "el niño"}));
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    EXPECT_EQ(List()->topLevelItem(0)->text(1), "the cat");
    // The languages column joins the source and target codes with an arrow.
    EXPECT_EQ(List()->topLevelItem(0)->text(2), "es → en");
    EXPECT_EQ(List()->topLevelItem(0)->text(3), "Google");

    QLineEdit* search = Find<QLineEdit>("edtSearch");
    search->setFocus();
    // Narrows while typing: "el ni" leaves only "el niño", since "el gato" does not go on with
    // "ni".
    QTest::keyClicks(search, "el ni");
    EXPECT_EQ(ShownSources(), (std::vector<std::string>{"el niño"}));
    EXPECT_EQ(Window->StatusText(), "1 entries found.");
    // Enter shows the entry in the main window.
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(ShownEntries.size(), 1u);
    EXPECT_EQ(ShownEntries[0].Translation, "the boy");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PhrasebookWindowTest, ADoubleClickShowsTheEntryCopyAndSpeakTakeTheSelection)
{
    QTreeWidget* list = List();
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    // A real double click begins with a press on the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(ShownEntries.size(), 1u);
    EXPECT_EQ(ShownEntries[0].Source, "la casa");

    // Rows 0 and 2 are gato and niño. They are copied as one "source, tab, translation" line each,
    // in list order, with no newline at the end.
    Select({0, 2});
    Find<QPushButton>("btnCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "el gato\tthe cat\nel niño\tthe boy");

    std::vector<std::string> spoken;
    // Speak reads the translation in the target language: the house, en.
    Window->OnSpeak = [&](const std::string& Text, const std::string& Language) { spoken = {Text, Language}; };
    Select({1});
    Find<QPushButton>("btnSpeak")->click();
    EXPECT_EQ(spoken, (std::vector<std::string>{"the house", "en"}));
}

TEST_F(PhrasebookWindowTest, DeletesSeveralAfterAskingAndEditsANote)
{
    Select({0, 2});
    // The first click is answered No and deletes nothing. The second is answered Yes and deletes
    // both selected entries.
    Dialogs.Answers = {false, true};
    Find<QPushButton>("btnDelete")->click();
    EXPECT_EQ(Store.Count(TEntryKind::Phrasebook), 3u) << "deleted when the user said no";
    Find<QPushButton>("btnDelete")->click();
    // The question counts the selected entries.
    EXPECT_EQ(Dialogs.Questions.back(), "Delete these 2 entries?");
    EXPECT_EQ(ShownSources(), (std::vector<std::string>{"la casa"}));
    EXPECT_EQ(Store.Count(TEntryKind::Phrasebook), 1u);

    Select({0});
    // The text the note dialog returns. The search for "su" below finds la casa only through its
    // note, since neither of its sides has a word starting with "su".
    Dialogs.Texts = {std::string("mi casa es su casa")};
    Find<QPushButton>("btnEditNote")->click();
    EXPECT_EQ(Store.Search(TEntryKind::Phrasebook, "su").at(0).Note, "mi casa es su casa");
}

TEST_F(PhrasebookWindowTest, ExportsWhatTheSearchFindsAndImportsAFileWhole)
{
    // "el" finds el gato and el niño but not la casa. Only what the search finds is exported.
    QTest::keyClicks(Find<QLineEdit>("edtSearch"), "el");
    FileAnswer = Dir.File("cards.txt");
    Find<QPushButton>("btnExport")->click();
    // Three header lines, then one line per entry: source, translation, and a tags column that
    // joins both languages and the service with spaces.
    EXPECT_EQ(ReadFileBytes(FileAnswer), "#separator:tab\n#html:false\n#tags column:3\n"
                                         "el gato\tthe cat\tes en Google\n"
                                         "el niño\tthe boy\tes en Apertium\n");
    EXPECT_EQ(Window->StatusText(), "2 entries exported.");

    // Into another phrasebook, through its own window.
    TPhrasebook other(Dir.File("other.sqlite"));
    TStoredHistory otherHistory(other);
    // A second window over its own store shows that a file exported from one phrasebook imports
    // whole into another.
    TfrmPhrasebook otherWindow(other, otherHistory, Guard, Dialogs);
    otherWindow.AskFileName = [this](bool) { return FileAnswer; };
    otherWindow.show();
    otherWindow.actImport();
    EXPECT_EQ(other.Count(TEntryKind::Phrasebook), 2u);
    EXPECT_EQ(otherWindow.StatusText(), "2 entries imported.");

    // The second line opens a quote that never closes. The import fails on that line, and the
    // first line, though readable, is not kept either, so the count stays 2.
    WriteFileBytes(Dir.File("bad.txt"), "uno\tone\n\"dos\ttwo\n");
    FileAnswer = Dir.File("bad.txt");
    otherWindow.findChild<QPushButton*>("btnImport")->click();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_NE(Dialogs.Errors[0].second.find("Line 2 of the file cannot be read"), std::string::npos);
    EXPECT_EQ(other.Count(TEntryKind::Phrasebook), 2u);
}

TEST_F(PhrasebookWindowTest, TheHistoryViewSwitchesKeepingAndClears)
{
    EXPECT_FALSE(History.Keep);
    // Tab 1 is the history view. It starts empty, since keeping is off and nothing has been added.
    Find<QTabBar>("tabView")->setCurrentIndex(1);
    EXPECT_TRUE(Window->HistoryShown());
    EXPECT_TRUE(Window->Shown().empty());
    QCheckBox* keep = Find<QCheckBox>("chkKeepHistory");
    ASSERT_TRUE(keep->isVisible());
    // The check box sets History.Keep and writes the setting, both checked below.
    keep->click();
    EXPECT_TRUE(History.Keep);
    EXPECT_TRUE(TPhrasebookSettings::ReadKeepHistory());

    History.Add(TTranslation{"Apertium", "es|en", "", "buenos días", "good morning"});
    Window->Refresh();
    EXPECT_EQ(ShownSources(), (std::vector<std::string>{"buenos días"}));
    Dialogs.Answers = {true};
    // The scripted Yes empties the history, while the three phrasebook entries stay.
    Find<QPushButton>("btnClearHistory")->click();
    EXPECT_TRUE(Window->Shown().empty());
    EXPECT_EQ(Store.Count(TEntryKind::Phrasebook), 3u);

    keep->click();
    EXPECT_FALSE(History.Keep);
    EXPECT_FALSE(TPhrasebookSettings::ReadKeepHistory());
    Find<QTabBar>("tabView")->setCurrentIndex(0);
    EXPECT_EQ(Window->Shown().size(), 3u);
}

TEST_F(PhrasebookWindowTest, AFileKeptAsideIsToldOnTheStatusLine)
{
    // The fixture's window is dropped first. This test builds its own store over a broken file in
    // another folder, and the window reports it on the status line, not in an error dialog.
    Window.reset();
    TTempDir dir;
    WriteFileBytes(dir.File("phrasebook.sqlite"), std::string(4096, 'x'));
    TPhrasebook store(dir.File("phrasebook.sqlite"));
    TStoredHistory history(store);
    TfrmPhrasebook window(store, history, Guard, Dialogs);
    window.show();
    EXPECT_EQ(window.StatusText().toStdString(),
              "The phrasebook could not be read; it is kept as phrasebook.sqlite.broken and a new one was started.");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
