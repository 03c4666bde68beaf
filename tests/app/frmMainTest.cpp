/*
 * Exercises the main translator window that the fixture's Start() builds: its command table, tray
 * menu and tool buttons, starting state, key handling, request history, caption, exit
 * confirmation, error reporting, about box and startup probe. The tests drive the window with
 * QTest key clicks, action triggers and zero-delay timers. They observe the results through
 * QSignalSpy and the fixture's Dialogs recorder, which logs questions and errors and answers
 * questions from a preset list. Tests that can end the application run the Qt event loop with a
 * fallback timer, so a refused quit cannot hang the suite.
 */
#include "AppFixture.h"

#include "AboutForm.h"
#include "AppTexts.h"
#include "BannerLoader.h"
#include "ErrorGuard.h"
#include "PhrasebookSide.h"
#include "StartupProbe.h"
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace {

// One expected row per command. The pointer-to-member picks the action out of the window, so the
// table can also be checked position by position against ActionList1. A null Hint leaves the
// tooltip unchecked, and Image is compared with the action's "ImageIndex" property as it stands.
struct TCommandRow
{
    QAction* TfrmMain::*Action;
    const char* Caption;
    const char* Hint;
    const char* Shortcut; // as a menu shows it
    int Image;
};

// gtest can compare a std::string with the char literals in the tables and print both sides on a
// mismatch.
std::string Text(const QString& S)
{
    return S.toStdString();
}

} // namespace

using TfrmMainTest = TAppFixture;

TEST_F(TfrmMainTest, CommandTableMatchesTheDesign)
{
    TfrmMain& w = Start();
    const TCommandRow rows[] = {
        {&TfrmMain::actTranslate, "&Translate", "Translate current line from Language A to B", "Return", 3},
        {&TfrmMain::actClipboard, "&Clipboard", "Copy the result into clipboard.", "Ctrl+Alt+C", 7},
        {&TfrmMain::actReverse, "&Reverse", "Translate current line in the target language (B->A)", "Ctrl+Alt+R", 6},
        {&TfrmMain::actLookUp, "&Look Up", "Tranlates two times (A->B->A)", "Ctrl+Alt+L", 2},
        {&TfrmMain::actTranslators, "Translat&or", "Select another translator service.", "Ctrl+Alt+X", 0},
        {&TfrmMain::actHide, "&Hide", "Hide translation window.", "Esc", 4},
        {&TfrmMain::actShow, "&Show", "Show Translate window.", "Ctrl+Alt+T", 8},
        {&TfrmMain::actAbout, "About", "About", "F1", 1},
        {&TfrmMain::actExit, "E&xit", "Close the application.", "Alt+X", 5},
        {&TfrmMain::actCopy, "Copy", "Copy result to clipboard.", "", 9},
        {&TfrmMain::actRemoveFromStartUp, "StartUp?", nullptr, "", -1},
        {&TfrmMain::actStayOnTop, "Stay On Top", nullptr, "", -1},
        {&TfrmMain::actPreferences, "Preferences...", "Open the Preferences window.", "Ctrl+,", -1},
        // Its key works in every program where the desktop lets it have one (not offscreen).
        {&TfrmMain::actTranslateSelection, "Translate &Selection", "Translate the text selected in any program.", "", 3},
        {&TfrmMain::actReplaceSelection, "Replace Selection with Translation",
         "Translate the text selected in any program and put the translation in its place.", "", -1},
        {&TfrmMain::actTranslateScreen, "Translate Screen &Area...",
         "Read the text in an area of the screen and translate it.", "", -1},
        {&TfrmMain::actSpeakTranslation, "Speak Translation", "Read the translation aloud; again to stop.", "", -1},
        {&TfrmMain::actSpeakText, "Speak Text", "Read the input line aloud; again to stop.", "", -1},
        {&TfrmMain::actSpeakSelection, "S&peak Selection",
         "Read the text selected in any program aloud; again to stop.", "", -1},
    };
    // The count is checked first, so the loop never indexes past the end of ActionList1 when the
    // lists differ in length.
    ASSERT_EQ(w.ActionList1.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TCommandRow& row = rows[i];
        QAction* a = w.*(row.Action);
        SCOPED_TRACE(row.Caption);
        EXPECT_EQ(a, w.ActionList1[i]);
        EXPECT_EQ(Text(a->text()), row.Caption);
        if (row.Hint) {
            EXPECT_EQ(Text(a->toolTip()), row.Hint);
        }
        // PortableText spells keys the same way on every platform, for example "Ctrl+Alt+C", and
        // gives "" for an action with no key.
        EXPECT_EQ(Text(a->shortcut().toString(QKeySequence::PortableText)), row.Shortcut);
        // Every key works only while this window is active, not from other windows of the
        // application.
        EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
        EXPECT_EQ(a->property("ImageIndex").toInt(), row.Image);
    }
    EXPECT_TRUE(w.actStayOnTop->isCheckable());
    EXPECT_FALSE(w.actStayOnTop->isChecked());
}

TEST_F(TfrmMainTest, TrayMenuAndToolBarOrder)
{
    TfrmMain& w = Start();
    // A nullptr entry stands for a separator.
    std::vector<QAction*> expected = {w.actTranslate, nullptr, w.actShow, w.actHide, nullptr,
                                      w.actStayOnTop, w.actPreferences, w.actRemoveFromStartUp, nullptr, w.actAbout,
                                      nullptr, w.actExit};
    // The six selection and phrasebook commands go right after Translate, which makes 18 entries
    // in all, with the first separator at index 7.
    expected.insert(expected.begin() + 1,
                    {w.actClipboard, w.actTranslateSelection, w.actReplaceSelection, w.actTranslateScreen,
                     w.actSpeakSelection, w.Phrasebook->actPhrasebook});
    const QList<QAction*> items = w.PopupMenu1->actions();
    ASSERT_EQ(static_cast<std::size_t>(items.size()), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i])
            EXPECT_EQ(items[static_cast<qsizetype>(i)], expected[i]) << i;
        else
            EXPECT_TRUE(items[static_cast<qsizetype>(i)]->isSeparator()) << i;
    }

    // The Translate and translator buttons open their drop-down menus directly.
    EXPECT_EQ(w.xtbTranslate->menu(), w.popLanguages);
    EXPECT_EQ(w.tbSelectTranslator->menu(), w.popTranslators);
    EXPECT_EQ(Text(w.ToolButton6->toolTip()), "Translates the clipboard.");
    EXPECT_EQ(w.ToolButton7->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w.tbLookUp->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(TfrmMainTest, StartsAsDesigned)
{
    TfrmMain& w = Start();
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w.pos(), QPoint(299, 231));
    EXPECT_EQ(Text(w.memText->toPlainText()), InitialText);
    // The whole starting text is selected, so the first keystroke replaces it.
    EXPECT_EQ(w.memText->textCursor().selectedText(), w.memText->toPlainText());
    EXPECT_EQ(w.memText->palette().color(QPalette::Base), QColor(244, 243, 245));
    EXPECT_TRUE(w.DefaultWWW->toPlainText().isEmpty());
    EXPECT_EQ(w.StatusText(), "");
    EXPECT_EQ(w.Requests.Recall.Index(), 0);

    // The banner panel is shown by hand before the window appears, and showing the window hides it
    // again.
    w.pnlBanner->show();
    w.show();
    EXPECT_FALSE(w.pnlBanner->isVisible());
}

TEST_F(TfrmMainTest, EnterTranslatesOnceAndNeverBreaksTheLine)
{
    TfrmMain& w = Start();
    w.show();
    w.activateWindow();
    w.memText->setFocus();
    w.memText->setPlainText("one");
    // The spy is attached after setPlainText, so only the key clicks below are counted.
    QSignalSpy translate(w.actTranslate, &QAction::triggered);
    QTest::keyClick(w.memText, Qt::Key_Return);
    QTest::keyClick(w.memText, Qt::Key_Enter);
    QTest::keyClick(w.memText, Qt::Key_Return, Qt::ShiftModifier);
    // Return, keypad Enter and Shift+Return each trigger Translate once (3 in all), and the
    // unchanged text shows that none of them inserted a line break.
    EXPECT_EQ(translate.count(), 3);
    EXPECT_EQ(Text(w.memText->toPlainText()), "one");
}

TEST_F(TfrmMainTest, EscHidesAndCloseRequestsOnlyHide)
{
    TfrmMain& w = Start();
    // The spy stays at zero only if none of the hide paths below starts a quit.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

    w.show();
    QTest::keyClick(w.memText, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    w.show();
    // close() returns false because the close request is refused, and the window is hidden
    // instead.
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.isVisible());

    w.actShow->trigger();
    EXPECT_TRUE(w.isVisible());
    w.actHide->trigger();
    EXPECT_FALSE(w.isVisible());
    // A click on the tray icon shows the window.
    emit w.TrayIcon->SystemTrayIcon()->activated(QSystemTrayIcon::Trigger);
    // Lets any queued handling of the tray signal run before the window is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(quitting.count(), 0);
}

TEST_F(TfrmMainTest, ArrowKeysRecallTheHistory)
{
    TfrmMain& w = Start();
    w.show();
    w.memText->setPlainText("typed");

    // Empty history: nothing visible happens.
    QTest::keyClick(w.memText, Qt::Key_Up);
    QTest::keyClick(w.memText, Qt::Key_Down);
    EXPECT_EQ(Text(w.memText->toPlainText()), "typed");
    // The recall index stays at 0 when there is nothing to recall.
    EXPECT_EQ(w.Requests.Recall.Index(), 0);

    for (const char* query : {"first", "second", "third"})
        w.Requests.History().Add({"", "", "", query, "1"});
    // With three entries the indexes run from 0 to 2, and recall starts at the newest.
    w.Requests.Recall.SetIndex(2);
    struct
    {
        Qt::Key Key;
        int Index;
        const char* Shown;
    } steps[] = {
        {Qt::Key_Down, 2, "third"}, // the newest again
        {Qt::Key_Up, 1, "second"},  {Qt::Key_Up, 0, "first"},
        {Qt::Key_Up, 0, "first"}, // the oldest again
        {Qt::Key_Down, 1, "second"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(w.memText, step.Key);
        EXPECT_EQ(w.Requests.Recall.Index(), step.Index);
        EXPECT_EQ(Text(w.memText->toPlainText()), step.Shown);
    }
    // Moving through the history only reads it and adds no entries.
    EXPECT_EQ(w.Requests.History().Count(), 3u);
}

TEST_F(TfrmMainTest, HistoryEntriesNeedAQuery)
{
    TfrmMain& w = Start();
    w.Requests.FQuery = "";
    w.Requests.FResult = "x";
    // An entry with an empty query is dropped even when a result exists.
    w.Requests.AddHistoryEntry();
    EXPECT_TRUE(w.Requests.History().Empty());

    w.Requests.FQuery = "hello";
    w.Requests.FResult = "hallo";
    w.Requests.AddHistoryEntry();
    // Two identical calls give two entries, so duplicates are kept, and the recall index follows
    // the newest one (1).
    w.Requests.AddHistoryEntry();
    ASSERT_EQ(w.Requests.History().Count(), 2u);
    EXPECT_EQ(w.Requests.History().Entry(1).Query, "hello");
    EXPECT_EQ(w.Requests.History().Entry(1).Result, "hallo");
    EXPECT_EQ(w.Requests.History().Entry(1).Reserved, "");
    EXPECT_EQ(w.Requests.Recall.Index(), 1);
}

TEST_F(TfrmMainTest, CaptionReplacesAmpersandsWithBlanks)
{
    TfrmMain& w = Start();
    w.tbSelectTranslator->setText("A&B");
    w.UpdateCaption();
    // "A&B" in the button text becomes "A B" in the title, and the selected language is appended
    // in brackets.
    EXPECT_EQ(Text(w.windowTitle()), std::string("Parlino  on A B [") + w.SelectedLanguage() + "]");
}

// Runs the event loop with Fn queued; returns the loop's exit code, or -1 when nothing ended it.
static int RunLoop(const std::function<void()>& Fn)
{
    QTimer::singleShot(0, Fn);
    // The fallback exit with -1 marks a run in which the triggered command ended nothing. A result
    // of 0 means the command itself quit the loop.
    QTimer::singleShot(1500, [] { QCoreApplication::exit(-1); });
    return QCoreApplication::exec();
}

TEST_F(TfrmMainTest, ExitAsksAndEndsOnlyOnYes)
{
    TfrmMain& w = Start();
    // Questions already recorded during start-up are taken as the baseline.
    const std::size_t asked = Dialogs.Questions.size();
    Dialogs.Answers = {false};
    // Answering No asks once, leaves the window shown and lets the loop run until the fallback.
    EXPECT_EQ(RunLoop([&] { w.actExit->trigger(); }), -1);
    ASSERT_EQ(Dialogs.Questions.size(), asked + 1);
    EXPECT_EQ(Dialogs.Questions.back(), "This operation will close the application.\r\nDo you really want to do that?!");
    EXPECT_TRUE(w.isVisible());

    Dialogs.Answers = {true};
    // With the window hidden, a Yes still ends the loop with code 0.
    w.hide();
    EXPECT_EQ(RunLoop([&] { w.actExit->trigger(); }), 0);
    EXPECT_EQ(Dialogs.Questions.size(), asked + 2);
}

TEST_F(TfrmMainTest, ErrorGuardAddsAFullStop)
{
    const struct
    {
        const char* Message;
        const char* Shown;
    } rows[] = {{"Disk full", "Disk full."}, {"Disk full.", "Disk full."}, {"", "."}, {"a.b", "a.b."}};
    for (const auto& row : rows)
        EXPECT_EQ(TErrorGuard::BoxText(row.Message), row.Shown);

    TfrmMain& w = Start();
    // Run returns false when the callable throws, and it reports the message under the application
    // title with the full stop added.
    EXPECT_FALSE(w.Guard().Run([] { throw std::runtime_error("Cannot write config.xml"); }));
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].first, "Parlino");
    EXPECT_EQ(Dialogs.Errors[0].second, "Cannot write config.xml.");
}

TEST_F(TfrmMainTest, AboutOpensTheBoxModallyAndTheBannerStaysIdle)
{
    TfrmMain& w = Start();
    TaboutForm about;
    // The test supplies the about form, so no real form is created.
    w.aboutForm = &about;
    bool shownModal = false;
    // This timer fires inside the modal loop that trigger starts, records what it sees and closes
    // the box so trigger can return. If the box were shown without its own loop, trigger would
    // return before the timer ran and shownModal would stay false.
    QTimer::singleShot(0, [&] {
        shownModal = about.isVisible() && about.isModal();
        about.close();
    });
    w.actAbout->trigger();
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(about.isVisible());

    // The banner's timer exists but nothing starts it.
    EXPECT_FALSE(w.Banner->tmrBannerLoad->isActive());
    EXPECT_EQ(w.Banner->tmrBannerLoad->interval(), 2000);
    EXPECT_FALSE(w.Banner->FBannerBusy);
}

TEST_F(TfrmMainTest, AboutBoxIsMadeOnFirstUseAndThenReused)
{
    TfrmMain& w = Start();
    TaboutForm about;
    int made = 0;
    // The counter records how often the window asks for a new about box.
    w.MakeAboutForm = [&] {
        ++made;
        return &about;
    };
    EXPECT_EQ(made, 0);
    for (int i = 0; i < 2; ++i) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = about.isVisible();
            about.close();
        });
        w.actAbout->trigger();
        EXPECT_TRUE(shown);
    }
    // Two opens made only one box, so the window keeps the first one.
    EXPECT_EQ(made, 1);
}

TEST_F(TfrmMainTest, StartupProbeEndsTheRunEvenWhenClosingOnlyMinimises)
{
    // Without a tray a close request leaves the window shown, which refuses a plain quit.
    TfrmMain::TrayProbe = [] { return false; };
    TfrmMain& w = Start();
    // The variable asks WatchIfAsked to watch this run, and it is unset after the loop so later
    // tests run unwatched.
    qputenv(TStartupProbe::Variable, "1");
    w.show();
    TStartupProbe::WatchIfAsked(w);
    bool timedOut = false;
    // Fallback after 10 s. A result of 0 without timedOut means the probe ended the loop itself.
    QTimer::singleShot(10000, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    const int result = QApplication::exec();
    qunsetenv(TStartupProbe::Variable);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 0);
}

TEST_F(TfrmMainTest, ShortcutsReachTheirCommandsOnce)
{
    TfrmMain& w = Start();
    w.show();
    // Window-context keys fire only while the window is active.
    QApplication::setActiveWindow(&w);
    // Focus sits in a child other than memText, to show that the keys reach their commands from
    // anywhere in the window.
    w.DefaultWWW->setFocus();
    const std::size_t asked = Dialogs.Questions.size();

    // Ctrl+Alt+X and Alt+X differ only by Control, and only Alt+X may ask the exit question.
    QTest::keyClick(w.DefaultWWW, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Dialogs.Questions.size(), asked) << "Ctrl+Alt+X does nothing";
    EXPECT_TRUE(w.isVisible());

    QTest::keyClick(w.DefaultWWW, Qt::Key_X, Qt::AltModifier);
    ASSERT_EQ(Dialogs.Questions.size(), asked + 1);
    EXPECT_EQ(Dialogs.Questions.back(), ExitQuestion);

    QSignalSpy translate(w.actTranslate, &QAction::triggered);
    // Return in this child also triggers Translate exactly once.
    QTest::keyClick(w.DefaultWWW, Qt::Key_Return);
    EXPECT_EQ(translate.count(), 1);

    QTest::keyClick(w.DefaultWWW, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}
