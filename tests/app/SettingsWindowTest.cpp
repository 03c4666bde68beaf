/*
 * Tests settings kept through QSettings under two names: Halvark/Parlino holds AskStartup and
 * StayOnTop, and Velmot/FormPlace holds the window placement. Each test starts the window through
 * the fixture's Start, with yes/no answers queued in Dialogs.Answers. Window.reset ends the window
 * so that a later Start reads only what was stored. Stored opens a fresh QSettings on every call,
 * so it sees what the window wrote up to that moment.
 */
#include "AppFixture.h"

#include "FormPlace.h"
#include "StartupEntry.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <QTest>

namespace {

// Compared exactly, so the CRLF breaks, the doubled blank line and the space before "\r\ncalling"
// must stay as the program writes them.
const char* const FirstRun = "Do you want to start automatically Parlino\r\nwhen Windows starts up?!\r\n\r\n"
                             "Hint: You can remove Parlino from start up \r\ncalling \"StartUp?\" in the application menu.";

QVariant Stored(const char* Organization, const char* Application, const char* Name)
{
    return QSettings(Organization, Application).value(Name);
}

} // namespace

using SettingsWindowTest = TAppFixture;

TEST_F(SettingsWindowTest, FirstStartAsksBeforeTheWindowAndOnlyOnce)
{
    Dialogs.Answers = {true};
    TfrmMain& w = Start();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_EQ(Dialogs.Questions[0], FirstRun);
    // The question comes before the window is shown, and answering Yes does not show it.
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(TStartupEntry().Exists());
    // AskStartup is stored as 0 after the answer, which is why the second start asks nothing.
    EXPECT_EQ(Stored("Halvark", "Parlino", "AskStartup").toInt(), 0);

    Window.reset();
    Start();
    EXPECT_EQ(Dialogs.Questions.size(), 1u) << "the second start asks nothing";
}

TEST_F(SettingsWindowTest, StartUpCommandShowsTheWindowAndRecordsTheAnswer)
{
    TfrmMain& w = Start(); // first-run question answered No
    EXPECT_FALSE(TStartupEntry().Exists());

    Dialogs.Answers = {true};
    // This command asks the question without the hint line and shows the window; Yes creates the
    // startup entry.
    w.actRemoveFromStartUp->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Dialogs.Questions.back(), "Do you want to start automatically Parlino\r\nwhen Windows starts up?!");
    EXPECT_TRUE(TStartupEntry().Exists());

    Dialogs.Answers = {false};
    w.actRemoveFromStartUp->trigger();
    EXPECT_FALSE(TStartupEntry().Exists());
    // Answering No removes the entry but leaves AskStartup at 0, so the first-run question does
    // not return.
    EXPECT_EQ(Stored("Halvark", "Parlino", "AskStartup").toInt(), 0);
}

TEST_F(SettingsWindowTest, StayOnTopIsRestoredAndToggled)
{
    // Absent: on top as created, the entry unchecked, nothing written.
    {
        TfrmMain& w = Start();
        // With no stored value the window is on top, yet the action starts unchecked, so the first
        // trigger turns the check on without changing the flag.
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(w.actStayOnTop->isChecked());
        EXPECT_FALSE(Stored("Halvark", "Parlino", "StayOnTop").isValid());
        w.actStayOnTop->trigger();
        EXPECT_TRUE(w.actStayOnTop->isChecked());
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(Stored("Halvark", "Parlino", "StayOnTop").toInt(), 1);
        w.show();
        const QRect place = w.geometry();
        w.actStayOnTop->trigger();
        // Changing window flags in Qt hides a widget, so visibility and the unchanged geometry are
        // checked after turning the flag off.
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.geometry(), place);
        EXPECT_EQ(Stored("Halvark", "Parlino", "StayOnTop").toInt(), 0);
        Window.reset();
    }
    // 0: a normal window.
    {
        TfrmMain& w = Start();
        // The 0 written in the previous block gives an ordinary window.
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(w.actStayOnTop->isChecked());
        Window.reset();
    }
    // The text "1": on top, checked, and written back as the integer 1.
    QSettings("Halvark", "Parlino").setValue("StayOnTop", QStringLiteral("1"));
    {
        TfrmMain& w = Start();
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(w.actStayOnTop->isChecked());
        // The stored text "1" is read as true and written back typed as an int.
        EXPECT_EQ(Stored("Halvark", "Parlino", "StayOnTop").typeId(), QMetaType::Int);
    }
}

TEST_F(SettingsWindowTest, PlaceIsSavedAtTheEndAndRestoredAtTheNextStart)
{
    TfrmMain& w = Start();
    w.show();
    // The restore runs once, shortly after creation; move the window after it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Any active child timer means the delayed restore has not yet run; moving before it
            // runs would be undone.
            for (const QTimer* Timer : w.findChildren<QTimer*>())
                if (Timer->isActive())
                    return false;
            return true;
        },
        5000));
    w.move(40, 60);
    const QPoint place = w.pos();
    Window.reset();
    // The placement is written when the window is destroyed.
    EXPECT_TRUE(Stored("Velmot", "FormPlace", "Parlino_frmMain_left").isValid());

    TfrmMain& again = Start();
    again.show();
    // The restore is delayed, so the position is polled for up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.pos() == place; }, 1000));
}

TEST_F(SettingsWindowTest, BadStoredPlaceIsReported)
{
    // A non-numeric value where a coordinate is expected.
    QSettings("Velmot", "FormPlace").setValue("Parlino_frmMain_left", QStringLiteral("left"));
    Start();
    // The error comes from the delayed restore, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialogs.Errors.empty(); }, 1000));
    EXPECT_EQ(Dialogs.Errors[0].first, "Parlino");
    EXPECT_EQ(Dialogs.Errors[0].second, "Invalid data type for 'Parlino_frmMain_left'.");
}

TEST_F(SettingsWindowTest, EndingTheSessionWritesNothing)
{
    TfrmMain& w = Start();
    // A guard: if EndSession does not end the loop within 1.5 s, exec returns -1 and the check
    // fails instead of hanging.
    QTimer::singleShot(1500, [] { QCoreApplication::exit(-1); });
    QTimer::singleShot(0, [&] { w.EndSession(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    Window.reset();
    EXPECT_FALSE(FileExists("config.xml"));
    EXPECT_FALSE(Stored("Velmot", "FormPlace", "Parlino_frmMain_left").isValid());
    // Neither config.xml nor a placement is written, and no question is asked beyond the first-run
    // one.
    EXPECT_EQ(Dialogs.Questions.size(), 1u) << "only the first-run question";
}
