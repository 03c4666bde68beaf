/*
 * Shows a frozen screen picture full-screen and dims all of it except the rectangle being dragged.
 * Showing the overlay grabs the pointer and keyboard, retrying if needed. A left press starts the
 * drag and moves update it. A release, Esc or a right click leads to Finish, which lets the input
 * go, hides the overlay and then calls OnPicked with the device-pixel crop or OnCancelled.
 */
#include "AreaPicker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// How dark the frozen screen is drawn outside the rectangle.
const QColor Dimming(0, 0, 0, 110);
const QColor Frame(80, 160, 255);
// The window manager may not have mapped the overlay yet when it is shown; the grab is tried
// again a few times before the overlay gives up on it.
constexpr int GrabRetryMs = 20;
// Fifty tries 20 ms apart give the grab about one second.
constexpr int GrabTries = 50;

} // namespace

// X11BypassWindowManagerHint keeps the window manager from placing or decorating the overlay; the
// overlay covers the screen's geometry only when a screen is given.
TAreaPicker::TAreaPicker(const QPixmap& Picture, QScreen* Screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      FPicture(Picture)
{
    setObjectName(QStringLiteral("AreaPicker"));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    if (Screen) {
        setScreen(Screen);
        setGeometry(Screen->geometry());
    }
}

TAreaPicker::~TAreaPicker() = default;

QRect TAreaPicker::DeviceRect(const QRect& Points, qreal DevicePixelRatio, const QSize& PictureSize)
{
    // Floor for the near edges and ceil for the far ones, so a fractional ratio covers every
    // partly covered pixel. Points at (3,5) sized 10 by 7 at ratio 1.5 give pixels 4 to 19 across
    // and 7 to 17 down, and the intersection trims anything past the picture.
    const int left = static_cast<int>(std::floor(Points.left() * DevicePixelRatio));
    const int top = static_cast<int>(std::floor(Points.top() * DevicePixelRatio));
    const int right = static_cast<int>(std::ceil((Points.left() + Points.width()) * DevicePixelRatio));
    const int bottom = static_cast<int>(std::ceil((Points.top() + Points.height()) * DevicePixelRatio));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(0, 0), PictureSize));
}

QRect TAreaPicker::Selection() const
{
    // From the press to the release point: a drag of 50 points covers 50 points, not 51.
    return QRect(QPoint(std::min(FStart.x(), FEnd.x()), std::min(FStart.y(), FEnd.y())),
                 QSize(std::abs(FEnd.x() - FStart.x()), std::abs(FEnd.y() - FStart.y())));
}

void TAreaPicker::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    GrabInput();
}

void TAreaPicker::GrabInput()
{
    if (FFinished || !isVisible())
        return;
    QWindow* window = windowHandle();
    const bool pointer = window && window->setMouseGrabEnabled(true);
    const bool keyboard = window && window->setKeyboardGrabEnabled(true);
    // A retry is queued only while a grab failed and tries remain; the check above stops pending
    // retries once the overlay has finished or is hidden.
    if ((!pointer || !keyboard) && ++FGrabTries < GrabTries)
        QTimer::singleShot(GrabRetryMs, this, [this] { GrabInput(); });
    activateWindow();
}

void TAreaPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, FPicture);
    const QRect selection = FDragging ? Selection() : QRect();
    // Dim all but the rectangle, which shows the screen as it is.
    QRegion dimmed(rect());
    dimmed -= selection;
    painter.setClipRegion(dimmed);
    painter.fillRect(rect(), Dimming);
    painter.setClipping(false);
    if (!selection.isEmpty()) {
        painter.setPen(Frame);
        // Shrinking by one pixel keeps the frame inside the rectangle.
        painter.drawRect(selection.adjusted(0, 0, -1, -1));
    }
}

void TAreaPicker::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        FStart = FEnd = Event->position().toPoint();
        FDragging = true;
        update();
    } else if (Event->button() == Qt::RightButton) {
        Finish(QRect());
    }
}

void TAreaPicker::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FDragging)
        return;
    FEnd = Event->position().toPoint();
    update();
}

void TAreaPicker::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton || !FDragging)
        return;
    FEnd = Event->position().toPoint();
    const QRect selection = Selection();
    // Cancels only when both sides are below MinDrag, so 3 by 30 points is still a drag.
    Finish(selection.width() < MinDrag && selection.height() < MinDrag ? QRect() : selection);
}

void TAreaPicker::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape)
        Finish(QRect());
}

void TAreaPicker::Finish(const QRect& Points)
{
    // FFinished makes sure the report happens only once, however many ends arrive.
    if (FFinished)
        return;
    FFinished = true;
    FDragging = false;
    if (QWindow* window = windowHandle()) {
        window->setMouseGrabEnabled(false);
        window->setKeyboardGrabEnabled(false);
    }
    hide();
    const QRect device = Points.isEmpty() ? QRect() : DeviceRect(Points, FPicture.devicePixelRatio(), FPicture.size());
    // A rectangle that lies entirely outside the picture also ends up empty here and cancels.
    if (device.isEmpty()) {
        if (OnCancelled)
            OnCancelled();
    } else if (OnPicked) {
        OnPicked(FPicture.copy(device).toImage());
    }
}
