#pragma once

#include "MagnetSnap.h"
#include "WndProcHook.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Makes a window snap to the edges of the work area while the user drags it, drags touching
// windows along, and optionally snaps it to the outside of the main window.
//
// Qt hands the program no proposed rectangle during a drag, so the magnet works on the moves the
// window system reports: the rectangle before (R) and after (P) each such move go through the
// snap rules, and the window is put on the adjusted place when that differs. Moves made by the
// program itself (placement restore, the magnet's own corrections, glued windows) are left
// alone, as no drag proposed them; so is the window system's answer to a correction.
class TFormMagnet : public QObject
{
public:
    // Works on the window of Owner and is destroyed with Owner.
    explicit TFormMagnet(QWidget* Owner, TMagnetSnap::TClock Clock = {});
    ~TFormMagnet() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    bool ScreenMagnet() const { return FScreenMagnet; }
    void SetScreenMagnet(bool Value) { FScreenMagnet = Value; }
    unsigned Area() const { return FSnap.Area; }
    void SetArea(unsigned Value) { FSnap.Area = Value; }
    bool FormGlue() const { return FFormGlue; }
    void SetFormGlue(bool Value) { FFormGlue = Value; }
    bool MainFormMagnet() const { return FMainFormMagnet; }
    void SetMainFormMagnet(bool Value) { FMainFormMagnet = Value; }

    // The application's main window for MainFormMagnet; none by default. May be the magnet's
    // own window.
    QWidget* MainForm() const { return FMainForm; }
    void SetMainForm(QWidget* Form) { FMainForm = Form; }

    QWidget* Form() const { return FForm; }

    // The hook handler; never handles the event itself.
    bool FormMoving(TWndMessage& Msg);

    // The snap routine for a move from R to P: work area, glue, main window, in that order.
    // Moves the glued windows; returns where the magnet's own window belongs.
    TSnapRect SnapRoutine(const TSnapRect& R, TSnapRect P);

private:
    void GlueForms(const TSnapRect& R, const TSnapRect& P);

    QPointer<QWidget> FForm;
    QPointer<QWidget> FMainForm;
    TMagnetSnap FSnap;
    bool FActive = false;
    bool FScreenMagnet = true;
    bool FFormGlue = true;
    bool FMainFormMagnet = false;
    // Frame position at the last move seen: the R of the next move.
    QPoint FLastPos;
    bool FAdjusting = false;
    // Running while the window system's answer to the last correction may still come.
    QDeadlineTimer FEchoDeadline;
    QPoint FEchoCursor;
};
