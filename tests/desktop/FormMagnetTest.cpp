#include "FormMagnet.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Moves a shown window the way a window manager does during a drag: the pointer moves, and the
// window moves through the window system, so Qt reports it as a spontaneous move.
void Drag(QWidget& Window, int Left, int Top)
{
    QCursor::setPos(QCursor::pos() + QPoint(Left, Top) - Window.pos());
    Window.windowHandle()->setFramePosition(QPoint(Left, Top));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class FormMagnetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkArea = QGuiApplication::primaryScreen()->availableGeometry();
        Form.resize(200, 100);
        Form.move(WorkArea.left() + 300, WorkArea.top() + 300);
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Magnet = new TFormMagnet(&Form, [this] { return Clock; });
        Magnet->SetActive(true);
    }

    int64_t Clock = 1'000'000;
    QRect WorkArea;
    QWidget Form;
    TFormMagnet* Magnet = nullptr; // owned by Form
};

} // namespace

TEST_F(FormMagnetTest, DraggedWindowSnapsToTheWorkAreaAndHolds)
{
    EXPECT_EQ(Magnet->Form(), &Form);
    EXPECT_EQ(Magnet->Area(), 15u);
    EXPECT_TRUE(Magnet->ScreenMagnet());
    EXPECT_TRUE(Magnet->FormGlue());
    EXPECT_FALSE(Magnet->MainFormMagnet());

    Drag(Form, WorkArea.left() + 10, WorkArea.top() + 300);
    EXPECT_EQ(Form.pos(), QPoint(WorkArea.left(), WorkArea.top() + 300));

    // Within the hold a push of 5 beyond keeps it on the edge...
    Clock += 100;
    Drag(Form, WorkArea.left() - 5, WorkArea.top() + 300);
    EXPECT_EQ(Form.pos(), QPoint(WorkArea.left(), WorkArea.top() + 300));

    // ...after it, the same push jumps to A beyond. A window system that keeps windows on the
    // screen may then pull it back a little; the magnet must not fight that by snapping again.
    Clock += 300;
    Drag(Form, WorkArea.left() - 5, WorkArea.top() + 300);
    QTest::qWait(20);
    EXPECT_GE(Form.pos().x(), WorkArea.left() - 15);
    EXPECT_LT(Form.pos().x(), WorkArea.left() - 5);

    // Dragging the bottom edge close to the work area's bottom.
    Drag(Form, WorkArea.left() + 300, WorkArea.bottom() + 1 - Form.frameGeometry().height() - 8);
    EXPECT_EQ(Form.frameGeometry().bottom(), WorkArea.bottom());
}

TEST_F(FormMagnetTest, ProgramMovesAndInactiveMagnetAreLeftAlone)
{
    Form.move(WorkArea.left() + 5, WorkArea.top() + 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form.pos(), QPoint(WorkArea.left() + 5, WorkArea.top() + 300));

    Magnet->SetActive(false);
    Drag(Form, WorkArea.left() + 3, WorkArea.top() + 300);
    EXPECT_EQ(Form.pos(), QPoint(WorkArea.left() + 3, WorkArea.top() + 300));
}

TEST_F(FormMagnetTest, TouchingWindowsAreDraggedAlong)
{
    const QRect Frame = Form.frameGeometry();
    QWidget Right; // left edge on the form's right edge, far below it, never shown
    Right.move(Frame.left() + Frame.width(), Frame.top() + 250);
    QWidget Apart; // one pixel off
    Apart.move(Frame.left() + Frame.width() + 1, Frame.top());

    Drag(Form, Frame.left() - 40, Frame.top() + 20);
    EXPECT_EQ(Right.pos(), QPoint(Frame.left() + Frame.width() - 40, Frame.top() + 270));
    EXPECT_EQ(Apart.pos(), QPoint(Frame.left() + Frame.width() + 1, Frame.top()));

    // The glued window follows the snapped place, not the dragged one.
    Drag(Form, WorkArea.left() + 8, Frame.top() + 20);
    EXPECT_EQ(Form.pos().x(), WorkArea.left());
    EXPECT_EQ(Right.pos().x(), WorkArea.left() + Frame.width());

    Magnet->SetFormGlue(false);
    Drag(Form, WorkArea.left() + 100, Frame.top() + 20);
    EXPECT_EQ(Right.pos().x(), WorkArea.left() + Frame.width());
}

TEST_F(FormMagnetTest, SnapsToTheMainWindowWhenAsked)
{
    QWidget Main;
    Main.setGeometry(WorkArea.left() + 400, WorkArea.top() + 100, 300, 300);
    const QRect M = Main.frameGeometry();
    Magnet->SetScreenMagnet(false);
    Magnet->SetFormGlue(false);
    Magnet->SetMainForm(&Main);

    // Without MainFormMagnet the main window does nothing.
    Drag(Form, M.left() + M.width() + 40, M.top() + 50);
    Drag(Form, M.left() + M.width() + 10, M.top() + 50);
    EXPECT_EQ(Form.pos().x(), M.left() + M.width() + 10);

    Magnet->SetMainFormMagnet(true);
    Drag(Form, M.left() + M.width() + 40, M.top() + 50);
    Drag(Form, M.left() + M.width() + 10, M.top() + 50);
    EXPECT_EQ(Form.pos().x(), M.left() + M.width());
}

TEST(FormMagnetLifeTest, MagnetGoesWithItsWindowAndUnhooksWhenDeletedFirst)
{
    QWidget Form;
    auto* Magnet = new TFormMagnet(&Form);
    EXPECT_FALSE(Magnet->Active());
    EXPECT_TRUE(TWndProcHook::Shared().IsHooked(&Form));
    delete Magnet;
    EXPECT_FALSE(TWndProcHook::Shared().IsHooked(&Form));

    // A magnet on a child works on the child's window.
    QWidget Child(&Form);
    TFormMagnet OnChild(&Child);
    EXPECT_EQ(OnChild.Form(), &Form);
}
