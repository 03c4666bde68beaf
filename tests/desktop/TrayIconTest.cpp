/*
 * Tests TTrayIcon, which wraps a QSystemTrayIcon reached through SystemTrayIcon() and adds frame
 * animation, a short hint, click-driven hiding and restoring of the application, menus, balloons
 * and handler callbacks. Most tests use the fixture: a shown 200x100 window owning a tray with 14
 * coloured frames, with the cursor parked at 40,50 so every callback reports known coordinates.
 * Clicks are driven by emitting the wrapped icon's activated signal, and the tests assign lambdas
 * to callbacks such as OnMouseDown, OnClick and OnAnimate to log what happened and in which order.
 * A subclass overrides IsNewShell and ShowBalloon to capture balloons.
 */
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The offscreen platform has no notification area: everything here runs without one, the way the
// program must behave on a desktop that has none.

namespace {

using TV = TTrayIcon;

std::vector<QIcon> MakeFrames(int Count)
{
    std::vector<QIcon> frames;
    for (int i = 0; i < Count; ++i) {
        QPixmap pixmap(16, 16);
        // Each frame's hue is 25 degrees past the previous one, so 14 frames span hues 0 to 325
        // and no two look alike.
        pixmap.fill(QColor::fromHsv((i * 25) % 360, 200, 200));
        frames.emplace_back(pixmap);
    }
    return frames;
}

// Which frame an icon is, by identity; -1 for none of them.
int FrameOf(const QIcon& Icon, const std::vector<QIcon>& Frames)
{
    // Matching uses cacheKey, not pixels: a copy of a frame shares its key, while a freshly built
    // icon never matches, and a null icon matches nothing.
    for (std::size_t i = 0; i < Frames.size(); ++i)
        if (!Icon.isNull() && Icon.cacheKey() == Frames[i].cacheKey())
            return static_cast<int>(i);
    return -1;
}

const char* ButtonName(TTrayIcon::TMouseButton Button)
{
    switch (Button) {
    case TTrayIcon::mbLeft:
        return "left";
    case TTrayIcon::mbRight:
        return "right";
    case TTrayIcon::mbMiddle:
        return "middle";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// The visibility the program's main window uses: the three default flags plus restore and minimise
// on a click.
const TTrayIcon::TTrayVisibilities MainWindowVisibility =
    TV::tvVisibleTaskBar | TV::tvVisibleTaskList | TV::tvAutoHide | TV::tvRestoreClick | TV::tvMinimizeClick;

// A main window with a tray icon it owns, as the program has them.
class TrayIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        Window->resize(200, 100);
        Window->show();
        // The window is the tray's parent, so MainWindow() reports it and destroying the window
        // also destroys the tray.
        Tray = new TTrayIcon(Window.get());
        Frames = MakeFrames(14);
        Tray->SetIcons(Frames);
        // Mouse callbacks and menu placement read this cursor position, which is why 40,50 appears
        // in the expected logs.
        QCursor::setPos(40, 50);
    }

    void TearDown() override
    {
        // Hides any menu a click left open so it cannot carry over into the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w))
                w->hide();
    }

    // Records every mouse event as one line.
    void Record()
    {
        // The outer lambda fixes the event name and the inner one is the handler; each line reads
        // like "down left 40,50 shift", with shift and ctrl appended only when held.
        auto mouse = [this](const char* Name) {
            return [this, Name](TTrayIcon* Sender, TTrayIcon::TMouseButton Button,
                                TTrayIcon::TShiftState Shift, int X, int Y) {
                EXPECT_EQ(Sender, Tray);
                Log.push_back(std::string(Name) + " " + ButtonName(Button) + " " + std::to_string(X) + "," +
                              std::to_string(Y) + (Shift.testFlag(TV::ssShift) ? " shift" : "") +
                              (Shift.testFlag(TV::ssCtrl) ? " ctrl" : ""));
            };
        };
        Tray->OnMouseDown = mouse("down");
        Tray->OnMouseUp = mouse("up");
        Tray->OnClick = mouse("click");
    }

    void Activate(QSystemTrayIcon::ActivationReason Reason)
    {
        // The offscreen platform delivers no real activation, so emitting the wrapped icon's
        // signal is how clicks reach the tray.
        emit Tray->SystemTrayIcon()->activated(Reason);
    }

    std::unique_ptr<QWidget> Window;
    TTrayIcon* Tray = nullptr;
    std::vector<QIcon> Frames;
    std::vector<std::string> Log;
};

} // namespace

TEST_F(TrayIconTest, StartsWithTheDocumentedDefaults)
{
    // An unparented tray has no main window, unlike the fixture's Tray.
    TTrayIcon tray;
    EXPECT_FALSE(tray.Active());
    EXPECT_FALSE(tray.Animated());
    EXPECT_TRUE(tray.Icon().isNull());
    EXPECT_EQ(tray.IconIndex(), 0);
    EXPECT_TRUE(tray.Icons().empty());
    EXPECT_TRUE(tray.Hint().isEmpty());
    EXPECT_EQ(tray.DropDownMenu(), nullptr);
    EXPECT_EQ(tray.PopupMenu(), nullptr);
    EXPECT_EQ(tray.Delay(), 100u);
    EXPECT_FALSE(tray.Snap());
    EXPECT_EQ(tray.Visibility(), TV::tvVisibleTaskBar | TV::tvVisibleTaskList | TV::tvAutoHide);
    // Pins the raw bit value, not just the flag set, so the enumerators' values cannot shift
    // unnoticed.
    EXPECT_EQ(tray.Visibility().toInt(), 0x07);
    EXPECT_TRUE(tray.ApplicationVisible());
    EXPECT_EQ(tray.AnimationTimer(), nullptr);
    EXPECT_EQ(tray.MainWindow(), nullptr);
    EXPECT_EQ(Tray->MainWindow(), Window.get());
}

TEST_F(TrayIconTest, IconIndexOutsideTheFramesGivesMinusOneAndKeepsThePicture)
{
    struct TRow
    {
        int FrameCount;
        int Value;
        int ExpectedIndex;
    };
    // Indices 0 to 13 select a frame; 14, 100 and negatives give -1, and with no frames even 0 is
    // out of range and gives -1.
    const TRow rows[] = {
        {14, 5, 5}, {14, 13, 13}, {14, 14, -1}, {14, 100, -1}, {14, -1, -1}, {14, -7, -1}, {0, 0, -1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.FrameCount << " frames, index " << row.Value);
        TTrayIcon tray;
        const std::vector<QIcon> frames = MakeFrames(row.FrameCount);
        tray.SetIcons(frames);
        // A newly built icon, so its cacheKey differs from every entry in frames and shows whether
        // an out-of-range index left it in place.
        const QIcon before = MakeFrames(1)[0];
        tray.SetIcon(before);
        tray.SetIconIndex(row.Value);
        EXPECT_EQ(tray.IconIndex(), row.ExpectedIndex);
        if (row.ExpectedIndex >= 0)
            EXPECT_EQ(FrameOf(tray.Icon(), frames), row.ExpectedIndex);
        else
            EXPECT_EQ(tray.Icon().cacheKey(), before.cacheKey());
    }
}

TEST_F(TrayIconTest, ActiveShowsTheIconAndTheShortHintWithoutANotificationArea)
{
    // The rest of this test relies on the offscreen platform reporting no notification area.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    QSystemTrayIcon* sys = Tray->SystemTrayIcon();
    // Only the text before the bar reaches the tooltip.
    Tray->SetHint(QStringLiteral("Parlino|long help"));
    Tray->SetIconIndex(3);
    // The index is kept while inactive but nothing is shown; SetActive(true) then applies frame 3.
    EXPECT_FALSE(sys->isVisible());

    Tray->SetActive(true);
    EXPECT_TRUE(sys->isVisible());
    EXPECT_EQ(FrameOf(sys->icon(), Frames), 3);
    EXPECT_EQ(sys->toolTip(), QStringLiteral("Parlino"));

    Tray->SetIconIndex(9);
    EXPECT_EQ(FrameOf(sys->icon(), Frames), 9);
    Tray->SetHint(QStringLiteral("Busy"));
    EXPECT_EQ(sys->toolTip(), QStringLiteral("Busy"));

    Tray->SetActive(false);
    EXPECT_FALSE(sys->isVisible());
}

TEST_F(TrayIconTest, ActivationTakesTheApplicationIconOrWaitsForAPicture)
{
    // The application icon is global, so it is saved here and restored at the end to keep other
    // tests unaffected.
    const QIcon saved = QApplication::windowIcon();
    {
        TTrayIcon tray;
        QApplication::setWindowIcon(QIcon());
        // With no own icon and a null application icon there is nothing to show, so the icon stays
        // hidden until SetIcon supplies a picture.
        tray.SetActive(true);
        // Nothing to show yet: no blank entry in the notification area.
        EXPECT_FALSE(tray.SystemTrayIcon()->isVisible());
        tray.SetIcon(Frames[2]);
        EXPECT_TRUE(tray.SystemTrayIcon()->isVisible());
        EXPECT_EQ(FrameOf(tray.SystemTrayIcon()->icon(), Frames), 2);
    }
    {
        TTrayIcon tray;
        // This time activation takes the application icon as the tray's Icon().
        QApplication::setWindowIcon(Frames[6]);
        tray.SetActive(true);
        EXPECT_EQ(FrameOf(tray.Icon(), Frames), 6);
        EXPECT_TRUE(tray.SystemTrayIcon()->isVisible());
    }
    QApplication::setWindowIcon(saved);
}

TEST(TrayIconHint, ShortHintIsTheTextBeforeTheBarCutTo127)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    struct TRow
    {
        QString Hint;
        QString Expected;
    };
    // The cut is at 127 UTF-16 units: 126 x plus the two-unit character would end at 128, so the
    // whole pair goes, leaving 126 units; 125 x plus the pair ends exactly at 127 and is kept,
    // while z is cut. A leading bar gives an empty hint.
    const TRow rows[] = {
        {QStringLiteral("Translator|Click to show"), QStringLiteral("Translator")},
        {QStringLiteral("a|b|c"), QStringLiteral("a")},
        {QStringLiteral("|after"), QString()},
        {QStringLiteral("no bar"), QStringLiteral("no bar")},
        {QString(127, QLatin1Char('x')), QString(127, QLatin1Char('x'))},
        {QString(200, QLatin1Char('x')) + QStringLiteral("|y"), QString(127, QLatin1Char('x'))},
        // A character is never split in half at the cut.
        {QString(126, QLatin1Char('x')) + emoji, QString(126, QLatin1Char('x'))},
        {QString(125, QLatin1Char('x')) + emoji + QStringLiteral("z"), QString(125, QLatin1Char('x')) + emoji},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Hint.toStdString());
        EXPECT_EQ(TTrayIcon::ShortHint(row.Hint), row.Expected);
    }
}

TEST_F(TrayIconTest, AnimateStepsThroughTheFramesAndWraps)
{
    std::vector<int> reported;
    // Collects each index Animate reports, to check the sequence of steps.
    Tray->OnAnimate = [&](TTrayIcon* Sender, int Index) {
        EXPECT_EQ(Sender, Tray);
        reported.push_back(Index);
    };

    // Not active: no step.
    Tray->SetIconIndex(2);
    Tray->Animate();
    EXPECT_EQ(Tray->IconIndex(), 2);
    EXPECT_TRUE(reported.empty());

    Tray->SetActive(true);
    // From -1 the next step is 0, so an unset index starts the cycle at the first frame.
    Tray->SetIconIndex(-1);
    Tray->Animate();
    EXPECT_EQ(Tray->IconIndex(), 0);
    Tray->Animate();
    EXPECT_EQ(Tray->IconIndex(), 1);
    // From the last index, 13, the next step wraps to 0 for 14 frames, and the shown icon follows.
    Tray->SetIconIndex(13);
    Tray->Animate();
    EXPECT_EQ(Tray->IconIndex(), 0);
    EXPECT_EQ(FrameOf(Tray->SystemTrayIcon()->icon(), Frames), 0);
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 0}));

    // No frames at all: nothing happens, and nothing is divided by their count.
    Tray->SetIcons({});
    Tray->Animate();
    // The index stays at 0 and no fourth report arrives.
    EXPECT_EQ(Tray->IconIndex(), 0);
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(TrayIconTest, TheTimerRunsAtDelayAndTakesANewDelayWhileRunning)
{
    Tray->SetActive(true);
    Tray->SetAnimated(true);
    // AnimationTimer() is non-null only while animation is on; after SetAnimated(false) it returns
    // null, as checked at the end.
    const QTimer* timer = Tray->AnimationTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // The interval starts at the default Delay of 100 ms.
    EXPECT_EQ(timer->interval(), 100);

    // A new Delay updates the running timer's interval without stopping it.
    Tray->SetDelay(250);
    EXPECT_EQ(timer->interval(), 250);
    EXPECT_TRUE(timer->isActive());

    // A zero delay would spin the event loop.
    Tray->SetDelay(0);
    EXPECT_EQ(Tray->Delay(), 0u);
    // Delay keeps the 0 it was given, while the timer runs at the MinTimerInterval floor instead.
    EXPECT_EQ(timer->interval(), TTrayIcon::MinTimerInterval);

    Tray->SetAnimated(false);
    EXPECT_EQ(Tray->AnimationTimer(), nullptr);
}

TEST_F(TrayIconTest, ARequestAnimatesAndAFailureLeavesFrameFour)
{
    int ticks = 0;
    Tray->OnAnimate = [&](TTrayIcon*, int) { ++ticks; };
    Tray->SetActive(true);
    Tray->SetIconIndex(-1);
    // With 10 ms per step, 15 steps arrive well within the 5 s wait below.
    Tray->SetDelay(10);

    // As a request does it: frame 0, animate, and at the end frame 4 without animation.
    Tray->SetIconIndex(0);
    Tray->SetAnimated(true);
    // qWaitFor spins the event loop so the timer can fire, and fails if 15 steps do not arrive
    // within 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 15; }, 5000));
    Tray->SetIconIndex(4);
    Tray->SetAnimated(false);

    const int stoppedAt = ticks;
    // Waiting 60 ms, six former intervals, shows that no step arrives once animation is off.
    QTest::qWait(60);
    EXPECT_EQ(ticks, stoppedAt);
    // Setting index 4 before stopping leaves frame 4 showing rather than wherever the cycle
    // happened to be.
    EXPECT_EQ(Tray->IconIndex(), 4);
    EXPECT_EQ(FrameOf(Tray->SystemTrayIcon()->icon(), Frames), 4);
}

TEST_F(TrayIconTest, AnimationCanBeStoppedFromItsOwnStep)
{
    Tray->SetActive(true);
    Tray->SetDelay(10);
    int ticks = 0;
    Tray->OnAnimate = [&](TTrayIcon* Sender, int) {
        ++ticks;
        // Animation is switched off from within the timer's own step; afterwards no second step
        // fires and the timer is gone.
        Sender->SetAnimated(false);
    };
    Tray->SetAnimated(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(Tray->AnimationTimer(), nullptr);
}

TEST_F(TrayIconTest, LeftClickPutsTheApplicationAwayThenOnClickBringsTheWindowBack)
{
    // Loaded ends the set-up phase, so the visibility flags set next act on the window at once.
    Tray->Loaded();
    Tray->SetVisibility(MainWindowVisibility);
    Record();
    bool visibleWhenReleased = true;
    // Replaces the recorder's up handler to capture whether the window was already hidden when the
    // button came up.
    Tray->OnMouseUp = [&](TTrayIcon*, TTrayIcon::TMouseButton, TTrayIcon::TShiftState, int, int) {
        visibleWhenReleased = Window->isVisible();
        Log.push_back("up");
    };
    // TrayIconClick: show the window.
    Tray->OnClick = [&](TTrayIcon*, TTrayIcon::TMouseButton Button, TTrayIcon::TShiftState Shift, int X, int Y) {
        Log.push_back(std::string("click ") + ButtonName(Button) + " " + std::to_string(X) + "," +
                      std::to_string(Y) + (Shift.testFlag(TV::ssShift) ? " shift" : ""));
        Window->show();
    };

    // Holding Shift on the window makes the application's keyboard modifiers report it during the
    // activation, so the callbacks see ssShift.
    QTest::keyPress(Window.get(), Qt::Key_Shift, Qt::ShiftModifier);
    Activate(QSystemTrayIcon::Trigger);
    QTest::keyRelease(Window.get(), Qt::Key_Shift, Qt::NoModifier);

    // A Trigger is reported as down, up, then click, each with the left button at the cursor
    // position.
    EXPECT_EQ(Log, (std::vector<std::string>{"down left 40,50 shift", "up", "click left 40,50 shift"}));
    // The window was already hidden when the button came up: with tvMinimizeClick the application
    // goes away before OnMouseUp, and OnClick then shows the window again.
    EXPECT_FALSE(visibleWhenReleased);
    EXPECT_FALSE(Tray->ApplicationVisible());
    // Putting the application away also clears tvVisibleTaskBar from Visibility.
    EXPECT_FALSE(Tray->Visibility().testFlag(TV::tvVisibleTaskBar));
    EXPECT_TRUE(Window->isVisible());

    // The next left click restores the application.
    Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Tray->ApplicationVisible());
    // This time the window was visible at release, so restoring also happens before OnMouseUp.
    EXPECT_TRUE(visibleWhenReleased);
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(TrayIconTest, LeftClicksToggleTheApplicationAndRestoreAMinimisedWindow)
{
    Tray->Loaded();
    Tray->SetVisibility(MainWindowVisibility);
    // With both click options each Trigger toggles: the first hides the window, the second shows
    // it again.
    Activate(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(Window->isVisible());
    Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Window->isVisible());

    // Without the click options a click changes nothing.
    Tray->SetVisibility(TV::tvVisibleTaskBar);
    Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Tray->ApplicationVisible());

    Window->showMinimized();
    // Dropping tvVisibleTaskBar hides the minimised window, as the next check shows; a click with
    // tvRestoreClick then brings it back in normal state.
    Tray->SetVisibility(TV::tvRestoreClick);
    EXPECT_FALSE(Window->isVisible());
    Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->isMinimized());
}

TEST_F(TrayIconTest, SettingUpTheVisibilityNeverShowsOrHidesAWindowHalfBuilt)
{
    auto window = std::make_unique<QWidget>();
    // A new tray whose set-up phase stays open until the event loop runs, since Loaded is not
    // called.
    auto* tray = new TTrayIcon(window.get());
    // During set-up, SetVisibility only records flags: it neither shows this hidden window nor
    // hides anything, though ApplicationVisible follows tvVisibleTaskBar.
    tray->SetVisibility(MainWindowVisibility);
    EXPECT_FALSE(window->isVisible());
    tray->SetVisibility(TV::tvAutoHide);
    EXPECT_FALSE(tray->ApplicationVisible());
    window->show();

    // The first pass of the event loop ends the set-up.
    QCoreApplication::processEvents();
    tray->SetVisibility(TV::tvAutoHide);
    EXPECT_FALSE(window->isVisible());
    tray->SetVisibility(TV::tvVisibleTaskBar);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TrayIconTest, RightClickOpensThePopupMenuAfterTheClickHandlers)
{
    Tray->Loaded();
    Tray->SetVisibility(MainWindowVisibility);
    QMenu menu;
    menu.addAction(QStringLiteral("Show"));
    Tray->SetPopupMenu(&menu);
    Record();
    bool menuOpenAtClick = true;
    Tray->OnClick = [&](TTrayIcon*, TTrayIcon::TMouseButton Button, TTrayIcon::TShiftState, int, int) {
        Log.push_back(std::string("click ") + ButtonName(Button));
        menuOpenAtClick = menu.isVisible();
    };

    // Context is reported with the right button, and the popup menu opens only after OnClick has
    // returned.
    Activate(QSystemTrayIcon::Context);

    EXPECT_EQ(Log, (std::vector<std::string>{"down right 40,50", "up right 40,50", "click right"}));
    EXPECT_FALSE(menuOpenAtClick);
    EXPECT_TRUE(menu.isVisible());
    // The menu opens at the cursor position.
    EXPECT_EQ(menu.pos(), QPoint(40, 50));
    // A right click leaves the application as it is.
    EXPECT_TRUE(Tray->ApplicationVisible());
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(TrayIconTest, MenusOpenOnlyForTheirButtonsAndMayGoAway)
{
    Tray->Loaded();
    auto popup = std::make_unique<QMenu>();
    auto dropDown = std::make_unique<QMenu>();
    popup->addAction(QStringLiteral("p"));
    dropDown->addAction(QStringLiteral("d"));
    Tray->SetPopupMenu(popup.get());
    Tray->SetDropDownMenu(dropDown.get());

    Record();
    // A middle click fires all three callbacks but opens neither menu.
    Activate(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(Log, (std::vector<std::string>{"down middle 40,50", "up middle 40,50", "click middle 40,50"}));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(dropDown->isVisible());

    // A left click opens the drop-down menu only.
    Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(dropDown->isVisible());
    EXPECT_FALSE(popup->isVisible());
    dropDown->hide();

    // Menus destroyed behind the tray icon's back are simply gone.
    popup.reset();
    dropDown.reset();
    // The tray's menu pointer clears itself when the menu is destroyed, so later clicks find no
    // menu to open.
    EXPECT_EQ(Tray->PopupMenu(), nullptr);
    Activate(QSystemTrayIcon::Context);
    Activate(QSystemTrayIcon::Trigger);
    Activate(QSystemTrayIcon::DoubleClick);
    // Each middle, Context or Trigger activation logs three lines, 4 x 3 = 12; DoubleClick adds
    // none because the recorder sets no OnDblClick.
    EXPECT_EQ(Log.size(), 12u);
}

TEST_F(TrayIconTest, DoubleClickRunsTheDefaultItemUnlessOnDblClickIsAssigned)
{
    struct TRow
    {
        bool Handler;
        bool ExpectDefaultRun;
        bool ExpectVisible;
    };
    // Without OnDblClick a double click runs the menu's default action and tvMinimizeDbClick hides
    // the window; with a handler only the handler runs and the window stays.
    const TRow rows[] = {{false, true, false}, {true, false, true}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Handler ? "OnDblClick assigned" : "no OnDblClick");
        QWidget window;
        window.show();
        auto* tray = new TTrayIcon(&window);
        tray->Loaded();
        tray->SetVisibility(TV::tvVisibleTaskBar | TV::tvMinimizeDbClick);
        QMenu menu;
        menu.addAction(QStringLiteral("first"));
        QAction* preferred = menu.addAction(QStringLiteral("preferred"));
        menu.setDefaultAction(preferred);
        tray->SetPopupMenu(&menu);
        int defaultRuns = 0;
        // Counts how often the menu's default action is triggered.
        QObject::connect(preferred, &QAction::triggered, [&] { ++defaultRuns; });
        std::vector<std::string> calls;
        if (row.Handler)
            tray->OnDblClick = [&](TTrayIcon*, TTrayIcon::TMouseButton Button, TTrayIcon::TShiftState, int X,
                                   int Y) {
                calls.push_back(std::string(ButtonName(Button)) + " " + std::to_string(X) + "," + std::to_string(Y));
            };

        // The handler sees the left button at the cursor position even for a double click.
        emit tray->SystemTrayIcon()->activated(QSystemTrayIcon::DoubleClick);

        EXPECT_EQ(defaultRuns, row.ExpectDefaultRun ? 1 : 0);
        EXPECT_EQ(window.isVisible(), row.ExpectVisible);
        EXPECT_EQ(calls, row.Handler ? std::vector<std::string>{"left 40,50"} : std::vector<std::string>{});
    }
}

TEST_F(TrayIconTest, MinimisingHidesTheApplicationOnlyWithAutoHideWhileActive)
{
    struct TRow
    {
        bool Active;
        TTrayIcon::TTrayVisibilities Visibility;
        bool ExpectHidden;
    };
    // Hiding on minimise needs both an active tray and tvAutoHide; inactive, or without
    // tvAutoHide, the window just stays minimised.
    const TRow rows[] = {
        {true, MainWindowVisibility, true},
        {false, MainWindowVisibility, false},
        {true, TV::tvVisibleTaskBar | TV::tvRestoreClick, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "active " << row.Active << ", visibility " << row.Visibility.toInt());
        QWidget window;
        window.show();
        auto* tray = new TTrayIcon(&window);
        tray->SetIcons(Frames);
        tray->SetIconIndex(0);
        tray->SetActive(row.Active);
        tray->SetVisibility(row.Visibility);
        tray->Loaded();

        window.showMinimized();
        // Lets the window-state change reach the tray before checking.
        QCoreApplication::processEvents();

        EXPECT_EQ(window.isHidden(), row.ExpectHidden);
        EXPECT_EQ(tray->ApplicationVisible(), !row.ExpectHidden);
        if (row.ExpectHidden) {
            // Back from the tray, as a normal window.
            emit tray->SystemTrayIcon()->activated(QSystemTrayIcon::Trigger);
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(window.isMinimized());
        }
    }
}

TEST_F(TrayIconTest, FailuresOfHandlersGoToTheGuardAndNeverIntoQt)
{
    std::vector<std::string> caught;
    Tray->OnClick = [](TTrayIcon*, TTrayIcon::TMouseButton, TTrayIcon::TShiftState, int, int) {
        throw std::runtime_error("click failed");
    };
    Tray->OnAnimate = [](TTrayIcon*, int) { throw std::runtime_error("step failed"); };

    // Without a guard the failure is dropped.
    Activate(QSystemTrayIcon::Trigger);

    // The guard receives each callback call wrapped in a function and decides what to do with its
    // exceptions; this one records the message.
    Tray->SetGuard([&](const std::function<void()>& Fn) {
        try {
            Fn();
        } catch (const std::exception& Error) {
            caught.push_back(Error.what());
        }
    });
    Activate(QSystemTrayIcon::Context);
    Tray->SetActive(true);
    Tray->SetDelay(10);
    Tray->SetAnimated(true);
    // The Context click's OnClick failure arrives first, then the animation step's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return caught.size() >= 2; }, 5000));
    Tray->SetAnimated(false);
    EXPECT_EQ(caught[0], "click failed");
    EXPECT_EQ(caught[1], "step failed");

    // A guard that lets the failure through still does not let it reach Qt.
    Tray->SetGuard([](const std::function<void()>& Fn) { Fn(); });
    // The test passes only if the exception does not escape through the signal emission.
    Activate(QSystemTrayIcon::Trigger);
}

TEST_F(TrayIconTest, TheWindowAndTheTrayIconMayGoInEitherOrder)
{
    {
        auto window = std::make_unique<QWidget>();
        window->show();
        TTrayIcon tray;
        // The tray is not the window's child here, so the window can be destroyed while the tray
        // lives on.
        tray.SetMainWindow(window.get());
        tray.Loaded();
        tray.SetVisibility(MainWindowVisibility);
        window.reset();
        // The tray's main-window pointer clears when the window is destroyed, so the two clicks
        // below find no window to hide or show.
        EXPECT_EQ(tray.MainWindow(), nullptr);
        emit tray.SystemTrayIcon()->activated(QSystemTrayIcon::Trigger);
        emit tray.SystemTrayIcon()->activated(QSystemTrayIcon::Trigger);
    }
    {
        // Owned by the window and animating when the window goes.
        auto window = std::make_unique<QWidget>();
        auto* tray = new TTrayIcon(window.get());
        tray->SetIcons(Frames);
        tray->SetActive(true);
        tray->SetDelay(10);
        tray->SetAnimated(true);
        QTest::qWait(30);
        // Destroying the window destroys the tray it owns while animation runs; the wait
        // afterwards lets any pending timer event be processed.
        window.reset();
        QTest::qWait(30);
    }
}

namespace {

// Stands in for the desktop's balloon service.
class TBalloonTrayIcon : public TTrayIcon
{
public:
    bool Supported = true;
    struct TShown
    {
        QString Title;
        QString Text;
        QSystemTrayIcon::MessageIcon Icon;
        int Timeout;
    };
    std::vector<TShown> Shown;

protected:
    // Reports balloon support according to Supported instead of the desktop check.
    bool IsNewShell() const override { return Supported; }
    void ShowBalloon(const QString& Title, const QString& Text, QSystemTrayIcon::MessageIcon Icon,
                     int Timeout) override
    {
        // Records the arguments instead of showing anything.
        Shown.push_back({Title, Text, Icon, Timeout});
    }
};

} // namespace

TEST(TrayIconBalloon, ShowsCutTextsWithTheKindsIcon)
{
    struct TRow
    {
        TTrayIcon::TBalloonType Kind;
        QSystemTrayIcon::MessageIcon Icon;
    };
    const TRow rows[] = {
        {TV::btNone, QSystemTrayIcon::NoIcon},
        {TV::btError, QSystemTrayIcon::Critical},
        {TV::btInfo, QSystemTrayIcon::Information},
        {TV::btWarning, QSystemTrayIcon::Warning},
    };
    TBalloonTrayIcon tray;
    int shows = 0;
    tray.OnBalloonShow = [&](TTrayIcon*) { ++shows; };
    for (const TRow& row : rows)
        tray.BalloonHint(QString(100, QLatin1Char('T')), QString(300, QLatin1Char('x')), 3000, row.Kind);

    ASSERT_EQ(tray.Shown.size(), std::size(rows));
    // OnBalloonShow fires once per shown balloon, btNone included.
    EXPECT_EQ(shows, 4);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(tray.Shown[i].Icon, rows[i].Icon);
        EXPECT_EQ(tray.Shown[i].Title, QString(63, QLatin1Char('T')));
        EXPECT_EQ(tray.Shown[i].Text, QString(255, QLatin1Char('x')));
        EXPECT_EQ(tray.Shown[i].Timeout, 3000);
    }
}

TEST(TrayIconBalloon, NothingHappensWhereBalloonsAreNotAvailable)
{
    TBalloonTrayIcon tray;
    tray.Supported = false;
    int shows = 0;
    tray.OnBalloonShow = [&](TTrayIcon*) { ++shows; };
    tray.BalloonHint(QStringLiteral("t"), QStringLiteral("x"), 1000, TV::btInfo);
    EXPECT_TRUE(tray.Shown.empty());
    EXPECT_EQ(shows, 0);

    // The real desktop check: here there is no notification area to hang a balloon from.
    TTrayIcon real;
    real.OnBalloonShow = [&](TTrayIcon*) { ++shows; };
    // Without the override, the base class finds no balloon support here and shows nothing.
    real.BalloonHint(QStringLiteral("t"), QStringLiteral("x"), 1000, TV::btInfo);
    EXPECT_EQ(shows, 0);
}

TEST(TrayIconBalloon, TimeOutClickAndWithdrawal)
{
    TBalloonTrayIcon tray;
    int hides = 0;
    int clicks = 0;
    tray.OnBalloonHide = [&](TTrayIcon*) {
        ++hides;
        throw std::runtime_error("dropped");
    };
    tray.OnBalloonClick = [&](TTrayIcon*) {
        ++clicks;
        throw std::runtime_error("dropped");
    };
    bool guarded = false;
    // The final check expects this guard never to run for the balloon callbacks, even though they
    // throw.
    tray.SetGuard([&](const std::function<void()>& Fn) {
        guarded = true;
        Fn();
    });

    tray.BalloonHint(QStringLiteral("t"), QStringLiteral("x"), 20, TV::btInfo);
    // With a 20 ms timeout, the hide notice arrives on its own once the balloon times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hides == 1; }, 5000));

    // A clicked balloon is gone: no hide notice follows.
    tray.BalloonHint(QStringLiteral("t"), QStringLiteral("x"), 20, TV::btInfo);
    // Reports a click on the shown balloon through the wrapped icon's signal.
    emit tray.SystemTrayIcon()->messageClicked();
    EXPECT_EQ(clicks, 1);
    QTest::qWait(60);
    EXPECT_EQ(hides, 1);

    // An empty title and text withdraw the balloon: nothing is shown, no hide notice follows.
    tray.BalloonHint(QStringLiteral("t"), QStringLiteral("x"), 20, TV::btInfo);
    tray.BalloonHint(QString(), QString(), 5000, TV::btNone);
    QTest::qWait(60);
    EXPECT_EQ(hides, 1);
    // The withdrawing call never reaches ShowBalloon, so three balloons were shown in all.
    EXPECT_EQ(tray.Shown.size(), 3u);
    EXPECT_FALSE(guarded);
}
