#include "AppFixture.h"

#include "TrayIcon.h"

#include <QAction>
#include <QImage>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTest>

// How the window fits the desktop session: with and without a notification area, when another
// start of the program asks for it, and on a screen scaled by two.

namespace {

using DesktopSessionTest = TAppFixture;

// Whether the window can still be found: shown, or at least an entry in the task bar.
bool Reachable(const TfrmMain& W)
{
    return W.isVisible() && W.windowType() == Qt::Window;
}

} // namespace

TEST_F(DesktopSessionTest, WithoutANotificationAreaEveryWayOfHidingMinimisesToTheTaskBar)
{
    TfrmMain::TrayProbe = RealTrayProbe;
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    TfrmMain& w = Start();
    EXPECT_EQ(w.windowType(), Qt::Window) << "a task-bar entry of its own";
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.TrayIcon->Visibility().testFlag(TTrayIcon::tvAutoHide));
    w.show();

    const std::function<void()> hides[] = {
        [&] { EXPECT_FALSE(w.close()); },
        [&] { QTest::keyClick(w.memText, Qt::Key_Escape); },
        [&] { w.actHide->trigger(); },
    };
    for (const auto& hide : hides) {
        hide();
        // The tray icon's auto-hide would act on the minimising from the event loop.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isMinimized());
        EXPECT_TRUE(Reachable(w));

        EXPECT_TRUE(w.AnotherStartRequest());
        EXPECT_FALSE(w.isMinimized());
    }
}

TEST_F(DesktopSessionTest, ANotificationAreaThatComesOrGoesIsFollowedAtTheNextHiding)
{
    bool tray = false;
    TfrmMain::TrayProbe = [&] { return tray; };
    TfrmMain& w = Start();
    w.show();
    EXPECT_EQ(w.windowType(), Qt::Window);

    // A tray host started after the program: hiding goes behind the tray icon again.
    tray = true;
    w.actHide->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowType(), Qt::Tool);
    EXPECT_TRUE(w.TrayIcon->Visibility().testFlag(TTrayIcon::tvAutoHide));

    // The tray host gone: the window comes back with a task-bar entry and stays reachable.
    tray = false;
    EXPECT_TRUE(w.AnotherStartRequest());
    EXPECT_FALSE(w.close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(Reachable(w));
}

TEST_F(DesktopSessionTest, AnotherStartBringsBackTheHiddenWindow)
{
    TfrmMain& w = Start();
    w.show();
    w.actHide->trigger();
    ASSERT_FALSE(w.isVisible());
    EXPECT_TRUE(w.AnotherStartRequest());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.pnlBanner->isVisible());
}

TEST_F(DesktopSessionTest, ToolBarAndTrayPicturesHaveTheirOwnDrawingForTwiceThePixels)
{
    TfrmMain& w = Start();
    struct TSet
    {
        const std::vector<QIcon>& Icons;
        const char* Prefix;
    };
    for (const TSet& set : {TSet{w.ImageList1, "cmd"}, TSet{w.ImageList2, "tray"}}) {
        for (std::size_t i = 0; i < set.Icons.size(); ++i) {
            const QString name = QStringLiteral(":/images/%1%2").arg(set.Prefix).arg(i);
            SCOPED_TRACE(name.toStdString());
            const QPixmap one = set.Icons[i].pixmap(QSize(16, 16), 1.0);
            const QPixmap two = set.Icons[i].pixmap(QSize(16, 16), 2.0);
            EXPECT_EQ(one.size(), QSize(16, 16));
            EXPECT_EQ(two.size(), QSize(32, 32));
            EXPECT_EQ(two.devicePixelRatio(), 2.0);
            // The 2x picture is the drawing made for it, not the small one blown up (compared
            // premultiplied, the way a pixmap holds it).
            EXPECT_EQ(one.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      QImage(name + ".png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
            EXPECT_EQ(two.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      QImage(name + "@2x.png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }
}
