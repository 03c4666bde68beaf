/*
 * Tests TaboutForm with gtest by running its modal ShowAbout through RunModal and acting inside
 * the loop. They check the box's layout and pictures, each gesture that closes it, and the right
 * click with Shift, Ctrl and Alt that shows Image2 and a scrolling Label1 line. They also check
 * that clicking the author label hands a URL to QDesktopServices. Most tests reuse one form across
 * their rows, so each row relies on the previous closing leaving the box hidden and reset.
 */
#include "AboutForm.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
const QString Greeting = QString::fromLatin1(TaboutForm::GreetingLine);

// Runs ShowAbout with Inside executed once the modal loop runs. Returns true when the box
// closed by itself; a watchdog closes it after a few seconds otherwise, so a box that does not
// close fails the test instead of hanging it.
bool RunModal(TaboutForm& Form, const std::function<void()>& Inside)
{
    bool watchdog = false;
    // A zero-length single shot fires only once an event loop runs, here the one inside ShowAbout,
    // so Inside acts on the shown box.
    QTimer::singleShot(0, &Form, [&] {
        Inside();
        QTimer::singleShot(3000, &Form, [&] {
            watchdog = true;
            Form.reject();
        });
    });
    Form.ShowAbout();
    // True only when the box is hidden and the watchdog did not have to close it.
    return !watchdog && !Form.isVisible();
}

void RightClickWith(QWidget* Target, Qt::KeyboardModifiers Modifiers)
{
    // The point (20, 20) lies inside each label the tests click.
    QTest::mouseClick(Target, Qt::RightButton, Modifiers, QPoint(20, 20));
}

// The revealing gesture needs all three modifiers together; the tests use the pairs as near
// misses.
const Qt::KeyboardModifiers AllThree = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Stands in for the desktop's browser: records what would have been opened.
class TUrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& Url) { Opened.append(Url); }
};
} // namespace

TEST(AboutForm, IsABorderlessStayOnTopBoxWithItsPictures)
{
    TaboutForm form;
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.size(), QSize(256, 128));
    // The pictures are embedded in the program: a missing resource shows as a null pixmap.
    ASSERT_FALSE(form.Image1->pixmap().isNull());
    ASSERT_FALSE(form.Image2->pixmap().isNull());
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(256, 128));
    EXPECT_EQ(form.Image2->pixmap().size(), QSize(256, 128));
    // The two pictures must differ, or the reveal would show no visible change.
    EXPECT_NE(form.Image1->pixmap().toImage(), form.Image2->pixmap().toImage());

    const struct
    {
        QLabel* Label;
        QRect Rect;
        const char* Text;
    } rows[] = {
        {form.lblAppName, {29, 76, 161, 17}, "Parlino"},
        {form.lblAppVersion, {160, 89, 29, 17}, "v 1.0"},
        {form.lblAuthor, {179, 113, 74, 13}, TaboutForm::MakerAddress},
        {form.Label1, {28, 114, 225, 13}, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Label->objectName().toStdString());
        EXPECT_EQ(row.Label->geometry(), row.Rect);
        EXPECT_EQ(row.Label->text(), QString::fromLatin1(row.Text));
    }
    EXPECT_EQ(form.Timer1->interval(), 100);
    EXPECT_FALSE(form.Timer1->isActive());
}

TEST(AboutForm, EveryClosingGestureClosesTheBox)
{
    const struct
    {
        const char* Name;
        std::function<void(TaboutForm&)> Act;
    } rows[] = {
        {"left click on the picture", [](TaboutForm& f) { QTest::mouseClick(f.Image1, Qt::LeftButton); }},
        {"left click on the name", [](TaboutForm& f) { QTest::mouseClick(f.lblAppName, Qt::LeftButton); }},
        {"left click on the version", [](TaboutForm& f) { QTest::mouseClick(f.lblAppVersion, Qt::LeftButton); }},
        {"Enter", [](TaboutForm& f) { QTest::keyClick(&f, Qt::Key_Return); }},
        {"Esc", [](TaboutForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"left click on the revealed picture",
         [](TaboutForm& f) {
             // The gesture comes first so that Image2 is shown and can take the left click.
             RightClickWith(f.Image1, AllThree);
             QTest::mouseClick(f.Image2, Qt::LeftButton);
         }},
    };
    TaboutForm form;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(RunModal(form, [&] { row.Act(form); }));
    }
}

TEST(AboutForm, RightClickWithoutAllThreeKeysDoesNothing)
{
    // Each row lacks at least one of the three keys.
    const Qt::KeyboardModifiers rows[] = {
        Qt::NoModifier,
        Qt::ShiftModifier | Qt::ControlModifier,
        Qt::ShiftModifier | Qt::AltModifier,
        Qt::ControlModifier | Qt::AltModifier,
    };
    TaboutForm form;
    for (Qt::KeyboardModifiers modifiers : rows)
    {
        SCOPED_TRACE(int(modifiers));
        bool stillOpen = false;
        RunModal(form, [&] {
            RightClickWith(form.Image1, modifiers);
            stillOpen = form.isVisible() && !form.Image2->isVisible() && !form.Label1->isVisible() &&
                        !form.Timer1->isActive();
            // The box is closed here by the test itself, so RunModal's result is ignored and
            // stillOpen carries the check.
            form.reject();
        });
        EXPECT_TRUE(stillOpen);
    }
    // A left click with all three keys is still a click.
    EXPECT_TRUE(RunModal(form, [&] { QTest::mouseClick(form.Image1, Qt::LeftButton, AllThree); }));
}

TEST(AboutForm, GestureRevealsTheLineWhichScrollsAndReopeningHidesIt)
{
    TaboutForm form;
    QString atGesture, afterOneTick;
    bool revealed = false;
    RunModal(form, [&] {
        RightClickWith(form.Image1, AllThree);
        revealed = form.Image2->isVisible() && form.Label1->isVisible() && form.Timer1->isActive();
        atGesture = form.Label1->text();
        // With Timer1 at 100 ms, a 2 s wait allows about twenty ticks for the first change.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.Label1->text() != atGesture; }, 2000));
        afterOneTick = form.Label1->text();
        form.reject();
    });
    EXPECT_TRUE(revealed);
    EXPECT_EQ(atGesture, Greeting);
    // Each tick drops the line's first character.
    EXPECT_EQ(afterOneTick, Greeting.mid(1));

    bool plain = false;
    RunModal(form, [&] {
        // Opening the box again must hide the reveal and put the full line back.
        plain = form.isVisible() && !form.Image2->isVisible() && !form.Label1->isVisible() &&
                !form.Timer1->isActive() && form.Label1->text() == Greeting;
        form.reject();
    });
    EXPECT_TRUE(plain);
}

TEST(AboutForm, LineRunsOutAndStartsAgainAndTheGestureRestartsIt)
{
    TaboutForm form;
    // The handlers are called directly, without a modal loop, so the ticks can be counted exactly.
    form.Image1MouseDown(Qt::RightButton, AllThree);
    form.Timer1->stop(); // ticks are driven by hand below

    for (int i = 0; i < 100; ++i)
        form.Timer1Timer();
    EXPECT_EQ(form.Label1->text(), Greeting.mid(100));
    // The gesture on the revealed box starts the line again from its full text.
    form.Image1MouseDown(Qt::RightButton, AllThree);
    form.Timer1Timer();
    EXPECT_EQ(form.Label1->text(), Greeting.mid(1));

    // After the restart, one tick plus these Greeting.size() - 1 ticks give Greeting.size() in
    // all, which leaves mid(size), the empty text.
    for (int i = 1; i < Greeting.size(); ++i)
        form.Timer1Timer();
    EXPECT_EQ(form.Label1->text(), QString()); // empty for one tick
    form.Timer1Timer();
    EXPECT_EQ(form.Label1->text(), Greeting.mid(1));
    // So Greeting itself begins with 33 blanks, and one tick leaves 32 of them in front of
    // "Hello".
    EXPECT_TRUE(form.Label1->text().startsWith(QString(32, ' ') + "Hello"));
}

TEST(AboutForm, AuthorClickOpensTheAddressAndLeavesTheBoxOpen)
{
    TUrlRecorder recorder;
    // The recorder takes http URLs in place of the desktop's browser, and it is removed afterwards
    // so that later tests open nothing through it.
    QDesktopServices::setUrlHandler("http", &recorder, "Open");
    TaboutForm form;
    bool stillOpen = false;
    RunModal(form, [&] {
        QTest::mouseClick(form.lblAuthor, Qt::LeftButton);
        stillOpen = form.isVisible();
        form.reject();
    });
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_TRUE(stillOpen);
    // ASSERT stops the test before Opened[0] could be read from an empty list.
    ASSERT_EQ(recorder.Opened.size(), 1);
    EXPECT_EQ(recorder.Opened[0], QUrl("http://example.com"));
}

#include "AboutFormTest.moc"
