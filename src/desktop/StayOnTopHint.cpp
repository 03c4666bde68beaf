/*
 * Changes a window's flags while keeping its place, size, state and visibility, since
 * setWindowFlags re-creates and hides the window.
 */
#include "StayOnTopHint.h"

#include <QWidget>

void ApplyStayOnTopHint(QWidget* Window, bool OnTop)
{
    if (!Window)
        return;
    Qt::WindowFlags Flags = Window->windowFlags();
    Flags.setFlag(Qt::WindowStaysOnTopHint, OnTop);
    ApplyWindowFlags(Window, Flags);
}

void ApplyWindowFlags(QWidget* Window, Qt::WindowFlags Flags)
{
    // Equal flags return early, so no needless re-creation hides the window.
    if (!Window || Window->windowFlags() == Flags)
        return;
    // These are read before setWindowFlags, which hides the window and may move it.
    const bool Visible = Window->isVisible();
    const QPoint Pos = Window->pos();
    const QSize Size = Window->size();
    const Qt::WindowStates State = Window->windowState();

    Window->setWindowFlags(Flags);

    if (Window->size() != Size)
        Window->resize(Size);
    if (Window->pos() != Pos)
        Window->move(Pos);
    if (Window->windowState() != State)
        Window->setWindowState(State);
    if (Visible)
        Window->show();
}
