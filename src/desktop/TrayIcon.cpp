#include "TrayIcon.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <climits>
#include <exception>

namespace {

int TimerInterval(uint32_t Delay)
{
    if (Delay < static_cast<uint32_t>(TTrayIcon::MinTimerInterval))
        return TTrayIcon::MinTimerInterval;
    if (Delay > static_cast<uint32_t>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(Delay);
}

QSystemTrayIcon::MessageIcon BalloonIcon(TTrayIcon::TBalloonType Kind)
{
    switch (Kind) {
    case TTrayIcon::btError:
        return QSystemTrayIcon::Critical;
    case TTrayIcon::btInfo:
        return QSystemTrayIcon::Information;
    case TTrayIcon::btWarning:
        return QSystemTrayIcon::Warning;
    case TTrayIcon::btNone:
        break;
    }
    return QSystemTrayIcon::NoIcon;
}

} // namespace

TTrayIcon::TTrayIcon(QWidget* Owner) : QObject(Owner), FTray(new QSystemTrayIcon(this))
{
    connect(FTray, &QSystemTrayIcon::activated, this, &TTrayIcon::SystemTrayActivated);
    connect(FTray, &QSystemTrayIcon::messageClicked, this, &TTrayIcon::BalloonClicked);
    FBalloonTimer.setSingleShot(true);
    connect(&FBalloonTimer, &QTimer::timeout, this, &TTrayIcon::BalloonTimedOut);
    if (Owner)
        SetMainWindow(Owner->window());
    // The owner sets the properties up right after construction, before the event loop runs.
    QTimer::singleShot(0, this, &TTrayIcon::Loaded);
}

TTrayIcon::~TTrayIcon()
{
    if (FMainWindow)
        FMainWindow->removeEventFilter(this);
    FTray->hide();
}

void TTrayIcon::Loaded()
{
    FLoading = false;
}

void TTrayIcon::SetActive(bool Value)
{
    FActive = Value;
    if (FActive && FIcon.isNull()) {
        FIcon = QGuiApplication::windowIcon();
        if (FIcon.isNull() && FMainWindow)
            FIcon = FMainWindow->windowIcon();
    }
    if (FActive)
        FTray->setToolTip(ShortHint(FHint));
    ApplyToTray();
}

void TTrayIcon::ApplyToTray()
{
    if (!FActive) {
        FTray->hide();
        return;
    }
    // A tray entry without a picture is an invisible hole on most desktops: wait for one.
    if (FIcon.isNull())
        return;
    FTray->setIcon(FIcon);
    if (!FTray->isVisible())
        FTray->show();
}

void TTrayIcon::SetIcon(const QIcon& Value)
{
    FIcon = Value;
    ApplyToTray();
}

void TTrayIcon::SetIconIndex(int Value)
{
    FIconIndex = Value;
    if (Value >= 0 && static_cast<std::size_t>(Value) < FIcons.size())
        SetIcon(FIcons[static_cast<std::size_t>(Value)]);
    else
        FIconIndex = -1;
}

void TTrayIcon::SetHint(const QString& Value)
{
    FHint = Value;
    // No mouse-move reaches us from the tray here, so the tooltip follows the property at once.
    if (FActive)
        FTray->setToolTip(ShortHint(FHint));
}

void TTrayIcon::SetAnimated(bool Value)
{
    FAnimated = Value;
    if (Value) {
        if (!FTimer) {
            FTimer = new QTimer(this);
            FTimer->setInterval(TimerInterval(FDelay));
            connect(FTimer, &QTimer::timeout, this, [this] { Run([this] { Animate(); }); });
        }
        FTimer->start();
    } else if (FTimer) {
        // May run inside the timer's own tick (OnAnimate stopping the animation).
        FTimer->stop();
        FTimer->deleteLater();
        FTimer = nullptr;
    }
}

void TTrayIcon::SetDelay(uint32_t Value)
{
    FDelay = Value;
    if (FTimer)
        FTimer->setInterval(TimerInterval(FDelay));
}

void TTrayIcon::Animate()
{
    if (!FActive || FIcons.empty())
        return;
    if (FIconIndex < 0)
        SetIconIndex(0);
    else
        SetIconIndex(static_cast<int>((static_cast<std::size_t>(FIconIndex) + 1) % FIcons.size()));
    if (OnAnimate)
        OnAnimate(this, FIconIndex);
}

void TTrayIcon::SetVisibility(TTrayVisibilities Value)
{
    FVisibility = Value;
    SetApplicationVisible(Value.testFlag(tvVisibleTaskBar));
    SetActive(FActive);
    SetAnimated(FAnimated);
}

void TTrayIcon::SetApplicationVisible(bool Value)
{
    FApplicationVisible = Value;
    if (FLoading)
        return;
    if (Value)
        ShowApplication();
    else
        HideApplication();
}

void TTrayIcon::HideApplication()
{
    // A minimised tool window without a task-bar entry can only come back from the tray, and a
    // minimised normal window would leave its task-bar entry behind: both ways of putting the
    // application away come down to hiding its main window.
    if (FMainWindow)
        FMainWindow->hide();
}

void TTrayIcon::ShowApplication()
{
    if (!FMainWindow)
        return;
    if (FMainWindow->isMinimized())
        FMainWindow->showNormal();
    else
        FMainWindow->show();
}

void TTrayIcon::SetMainWindow(QWidget* Value)
{
    if (FMainWindow)
        FMainWindow->removeEventFilter(this);
    FMainWindow = Value;
    if (FMainWindow)
        FMainWindow->installEventFilter(this);
}

bool TTrayIcon::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FMainWindow && Event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(Event);
        const bool minimised = FMainWindow->isMinimized() && !(change->oldState() & Qt::WindowMinimized);
        if (minimised && FVisibility.testFlag(tvAutoHide) && FActive) {
            // Hide once the minimising has run its course; the event itself is left alone.
            QMetaObject::invokeMethod(
                this, [this] { Run([this] { SetApplicationVisible(false); }); },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(Watched, Event);
}

TTrayIcon::TShiftState TTrayIcon::CurrentShiftState()
{
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    TShiftState shift;
    shift.setFlag(ssShift, keys.testFlag(Qt::ShiftModifier));
    shift.setFlag(ssAlt, keys.testFlag(Qt::AltModifier));
    shift.setFlag(ssCtrl, keys.testFlag(Qt::ControlModifier));
    shift.setFlag(ssLeft, buttons.testFlag(Qt::LeftButton));
    shift.setFlag(ssRight, buttons.testFlag(Qt::RightButton));
    shift.setFlag(ssMiddle, buttons.testFlag(Qt::MiddleButton));
    return shift;
}

void TTrayIcon::SystemTrayActivated(QSystemTrayIcon::ActivationReason Reason)
{
    Run([&] {
        const QPoint pos = QCursor::pos();
        const TShiftState shift = CurrentShiftState();
        // The desktop reports a whole click at once: it becomes a press and a release. A menu
        // opens last, so that whatever the click handlers show stays behind it and the chosen
        // command runs after them.
        QMenu* menu = nullptr;
        switch (Reason) {
        case QSystemTrayIcon::Trigger:
            menu = ButtonDown(mbLeft, shift, pos.x(), pos.y());
            if (QMenu* other = ButtonUp(mbLeft, shift, pos.x(), pos.y()))
                menu = other;
            break;
        case QSystemTrayIcon::Context:
            ButtonDown(mbRight, shift, pos.x(), pos.y());
            menu = ButtonUp(mbRight, shift, pos.x(), pos.y());
            break;
        case QSystemTrayIcon::MiddleClick:
            ButtonDown(mbMiddle, shift, pos.x(), pos.y());
            ButtonUp(mbMiddle, shift, pos.x(), pos.y());
            break;
        case QSystemTrayIcon::DoubleClick:
            DoubleClick(mbLeft, shift, pos.x(), pos.y());
            break;
        case QSystemTrayIcon::Unknown:
            break;
        }
        if (menu)
            menu->popup(pos);
    });
}

QMenu* TTrayIcon::ButtonDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
    return Button == mbLeft ? FDropDownMenu.data() : nullptr;
}

QMenu* TTrayIcon::ButtonUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    QMenu* menu = Button == mbRight ? FPopupMenu.data() : nullptr;
    if (Button == mbLeft) {
        if (FApplicationVisible && FVisibility.testFlag(tvMinimizeClick))
            SetVisibility(FVisibility & ~TTrayVisibilities(tvVisibleTaskBar));
        else if (!FApplicationVisible && FVisibility.testFlag(tvRestoreClick))
            SetVisibility(FVisibility | tvVisibleTaskBar);
    }
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
    if (OnClick)
        OnClick(this, Button, Shift, X, Y);
    return menu;
}

void TTrayIcon::DoubleClick(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnDblClick) {
        OnDblClick(this, Button, Shift, X, Y);
        return;
    }
    if (Button != mbLeft)
        return;
    if (FPopupMenu) {
        if (QAction* action = FPopupMenu->defaultAction())
            action->trigger();
    }
    if (FApplicationVisible && FVisibility.testFlag(tvMinimizeDbClick))
        SetVisibility(FVisibility & ~TTrayVisibilities(tvVisibleTaskBar));
    else if (!FApplicationVisible && FVisibility.testFlag(tvRestoreDbClick))
        SetVisibility(FVisibility | tvVisibleTaskBar);
}

bool TTrayIcon::IsNewShell() const
{
    // Qt claims message support even with no notification area to show them from.
    return QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

void TTrayIcon::ShowBalloon(const QString& Title, const QString& Text, QSystemTrayIcon::MessageIcon Icon,
                            int Timeout)
{
    FTray->showMessage(Title, Text, Icon, Timeout);
}

void TTrayIcon::BalloonHint(const QString& Title, const QString& Text, int Timeout, TBalloonType Kind)
{
    if (!IsNewShell())
        return;
    FBalloonTimer.stop();
    // The desktop offers no way to take a message back; an empty one would be shown as such.
    if (Title.isEmpty() && Text.isEmpty())
        return;
    ShowBalloon(CutText(Title, MaxBalloonTitleLength), CutText(Text, MaxBalloonTextLength),
                BalloonIcon(Kind), Timeout);
    // Nothing tells us when the desktop takes the balloon down: its time-out stands for that.
    if (Timeout > 0)
        FBalloonTimer.start(Timeout);
    if (OnBalloonShow)
        OnBalloonShow(this);
}

void TTrayIcon::BalloonClicked()
{
    // Stopped first, so that a balloon shown by the handler is not taken for this one.
    FBalloonTimer.stop();
    try {
        if (OnBalloonClick)
            OnBalloonClick(this);
    } catch (...) {
        // A failing click handler is of no consequence to anyone: dropped.
    }
}

void TTrayIcon::BalloonTimedOut()
{
    try {
        if (OnBalloonHide)
            OnBalloonHide(this);
    } catch (...) {
        // As for clicks: dropped.
    }
}


QString TTrayIcon::ShortHint(const QString& Hint)
{
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    return CutText(bar < 0 ? Hint : Hint.left(bar), MaxHintLength);
}

QString TTrayIcon::CutText(const QString& Text, int MaxLength)
{
    if (Text.size() <= MaxLength)
        return Text;
    QString cut = Text.left(MaxLength);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}
