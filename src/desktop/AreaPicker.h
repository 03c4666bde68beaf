#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

class QScreen;

// The screen frozen under a full-screen overlay: a still, dimmed picture of one screen on which
// the user drags a rectangle. Esc, a right click or a click without a drag cancel. The overlay
// holds the pointer and the keyboard while it is shown and lets them go however it ends.
class TAreaPicker : public QWidget
{
    Q_OBJECT

public:
    // A press and release closer than this (in either direction, in screen points) is a click.
    static constexpr int MinDrag = 4;

    // Picture: the screen's content in device pixels (its device pixel ratio set), shown over
    // Screen's whole geometry.
    TAreaPicker(const QPixmap& Picture, QScreen* Screen);
    ~TAreaPicker() override;

    // The part of the picture under the rectangle, in device pixels: a screen scaled by two gives
    // twice the rectangle's points in each direction.
    std::function<void(const QImage& Area)> OnPicked;
    std::function<void()> OnCancelled;

    // The rectangle in device pixels of the picture, for a rectangle of screen points.
    static QRect DeviceRect(const QRect& Points, qreal DevicePixelRatio, const QSize& PictureSize);

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QRect Selection() const;
    void GrabInput();
    // Hides the overlay and lets the input go, then reports; the owner may delete it then.
    void Finish(const QRect& Points);

    QPixmap FPicture;
    QPoint FStart;
    QPoint FEnd;
    bool FDragging = false;
    bool FFinished = false;
    int FGrabTries = 0;
};
