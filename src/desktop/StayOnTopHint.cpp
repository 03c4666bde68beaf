#include "StayOnTopHint.h"

#include <QWidget>

void ApplyStayOnTopHint(QWidget* Window, bool OnTop)
{
    if (!Window || Window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == OnTop)
        return;
    const bool Visible = Window->isVisible();
    const QPoint Pos = Window->pos();
    const QSize Size = Window->size();
    const Qt::WindowStates State = Window->windowState();

    Window->setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);

    if (Window->size() != Size)
        Window->resize(Size);
    if (Window->pos() != Pos)
        Window->move(Pos);
    if (Window->windowState() != State)
        Window->setWindowState(State);
    if (Visible)
        Window->show();
}
