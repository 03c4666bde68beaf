#include "FormMagnet.h"

#include "QtGeometry.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <utility>

namespace {

// Forms in the sense of the glue: ordinary windows, dialogs and tool windows, shown or not.
// Menus, tool tips and the tray icon's own window are not dragged along.
bool IsGlueCandidate(const QWidget* Widget)
{
    switch (Widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        break;
    default:
        return false;
    }
    if (Widget->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    return std::strcmp(Widget->metaObject()->className(), "QSystemTrayIconSys") != 0;
}

// How long after a correction a move from the window system counts as its answer.
constexpr int EchoMilliseconds = 1000;

} // namespace

TFormMagnet::TFormMagnet(QWidget* Owner, TMagnetSnap::TClock Clock)
    : QObject(Owner), FForm(Owner ? Owner->window() : nullptr), FSnap(std::move(Clock))
{
    if (FForm) {
        FLastPos = FForm->pos();
        RegisterWndProcHook(FForm, TWndMethod::Of<&TFormMagnet::FormMoving>(this), THookOrder::hoBeforeMsg);
    }
}

TFormMagnet::~TFormMagnet()
{
    if (FForm)
        UnregisterWndProcHook(FForm, TWndMethod::Of<&TFormMagnet::FormMoving>(this), THookOrder::hoBeforeMsg);
}

bool TFormMagnet::FormMoving(TWndMessage& Msg)
{
    if (!FForm || Msg.Control != FForm || Msg.Event->type() != QEvent::Move)
        return false;
    const TSnapRect P = ToSnapRect(FForm->frameGeometry());
    const QPoint Previous = FLastPos;
    FLastPos = QPoint(P.Left, P.Top);
    // Only the window system moves the window during a drag; everything else is the program's
    // own doing, the magnet's correction included.
    if (FAdjusting || !Msg.Event->spontaneous())
        return false;
    // The window system may answer a correction with a move of its own, to the corrected place
    // or, when it keeps windows on the screen, near it. That answer is not the user's, as the
    // pointer has not moved since: fighting it would make the window jump back and forth.
    if (!FEchoDeadline.hasExpired()) {
        FEchoDeadline = QDeadlineTimer(); // one answer at most
        if (QCursor::pos() == FEchoCursor)
            return false;
    }
    if (!FActive)
        return false;
    // The event's own positions mix frame and contents coordinates between platforms, so R is
    // the frame position of the previous move; a window-system echo of a correction therefore
    // arrives with R equal to P and changes nothing.
    const TSnapRect R{Previous.x(), Previous.y(), Previous.x() + P.Width(), Previous.y() + P.Height()};
    if (R.Left == P.Left && R.Top == P.Top)
        return false;
    const TSnapRect Adjusted = SnapRoutine(R, P);
    if (Adjusted != P) {
        FAdjusting = true;
        FForm->move(Adjusted.Left, Adjusted.Top);
        FAdjusting = false;
        FLastPos = FForm->pos();
        FEchoDeadline.setRemainingTime(EchoMilliseconds);
        FEchoCursor = QCursor::pos();
    }
    return false;
}

TSnapRect TFormMagnet::SnapRoutine(const TSnapRect& R, TSnapRect P)
{
    if (FScreenMagnet) {
        if (const QScreen* Screen = QGuiApplication::primaryScreen())
            P = FSnap.SnapToArea(R, P, ToSnapRect(Screen->availableGeometry()));
    }
    if (FFormGlue)
        GlueForms(R, P);
    if (FMainFormMagnet && FMainForm) {
        // The main window may be the magnet's own, whose rectangle is still R.
        const TSnapRect M = FMainForm == FForm ? R : ToSnapRect(FMainForm->frameGeometry());
        P = FSnap.SnapToForm(R, P, M);
    }
    return P;
}

void TFormMagnet::GlueForms(const TSnapRect& R, const TSnapRect& P)
{
    const QPoint Offset(P.Left - R.Left, P.Top - R.Top);
    if (Offset.isNull())
        return;
    const auto Windows = QApplication::topLevelWidgets();
    for (QWidget* Other : Windows) {
        if (Other == FForm || !IsGlueCandidate(Other))
            continue;
        if (TMagnetSnap::IsGlued(R, ToSnapRect(Other->frameGeometry())))
            Other->move(Other->pos() + Offset);
    }
}
