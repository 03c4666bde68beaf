/*
 * Checks that ApplyStayOnTopHint and ApplyWindowFlags change a shown top-level window's flags
 * without moving, resizing, hiding or clearing it. Each test shows a tool window at a known place
 * and waits until it is exposed. It then switches flags in a loop, processing events before each
 * check, and ends with a hidden or minimised window and a null pointer.
 */
#include "StayOnTopHint.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(StayOnTopHintTest, SwitchingKeepsPlaceSizeVisibilityAndContents)
{
    QWidget Window(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* Edit = new QLineEdit("typed text", &Window);
    (new QVBoxLayout(&Window))->addWidget(Edit);
    Window.resize(320, 140);
    Window.move(150, 90);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // Position is read back after exposure rather than assumed to be 150,90, since the window
    // system may adjust where the window lands.
    const QPoint Pos = Window.pos();
    const QSize Size = Window.size();

    // The repeated true checks that setting a flag the window already has is just as harmless to
    // place, size and contents.
    for (bool OnTop : {false, true, true}) {
        ApplyStayOnTopHint(&Window, OnTop);
        QCoreApplication::processEvents();
        EXPECT_EQ(Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), OnTop);
        EXPECT_TRUE(Window.windowFlags().testFlag(Qt::Tool));
        EXPECT_TRUE(Window.isVisible());
        EXPECT_EQ(Window.pos(), Pos);
        EXPECT_EQ(Window.size(), Size);
        EXPECT_EQ(Edit->text(), "typed text");
    }

    // A hidden window stays hidden.
    Window.hide();
    ApplyStayOnTopHint(&Window, false);
    EXPECT_FALSE(Window.isVisible());
    EXPECT_FALSE(Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Window.pos(), Pos);

    ApplyStayOnTopHint(nullptr, true); // nothing to do, no crash
}

TEST(StayOnTopHintTest, ChangingTheWindowsKindKeepsItsPlaceAndItsOtherFlags)
{
    QWidget Window(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    Window.resize(320, 140);
    Window.move(150, 90);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    const QPoint Pos = Window.pos();

    for (Qt::WindowType Kind : {Qt::Window, Qt::Tool}) {
        // Masking out Qt::WindowType_Mask keeps the hint bits and swaps only the kind, e.g. Tool |
        // WindowStaysOnTopHint becomes Window | WindowStaysOnTopHint.
        ApplyWindowFlags(&Window, (Window.windowFlags() & ~Qt::WindowType_Mask) | Kind);
        QCoreApplication::processEvents();
        EXPECT_EQ(Window.windowType(), Kind);
        EXPECT_TRUE(Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(Window.isVisible());
        EXPECT_EQ(Window.pos(), Pos);
        EXPECT_EQ(Window.size(), QSize(320, 140));
    }

    // A minimised window stays minimised.
    Window.showMinimized();
    ApplyWindowFlags(&Window, (Window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    EXPECT_TRUE(Window.isMinimized());
    EXPECT_TRUE(Window.isVisible());
}
