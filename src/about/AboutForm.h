#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

// The about box: a borderless picture with the product name, the version and the maker's web
// address. Created once, hidden, and shown modally by ShowAbout as often as the user asks.
// A right click with Shift, Ctrl and Alt held on the picture swaps in the second picture and
// starts a greeting line scrolling along its dark bottom strip.
class TaboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TaboutForm(QWidget* Parent = nullptr);

    // The greeting line that scrolls along the bottom: 33 blanks, so that it enters from the
    // right, then the words to the users.
    static const char* const GreetingLine;
    // The maker's web address, shown in lblAuthor and opened by a click on it.
    static const char* const MakerAddress;

    // Controls, public like the fields of a form, so that tests can reach them.
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lblAppName = nullptr;
    QLabel* lblAppVersion = nullptr;
    QLabel* lblAuthor = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Shows the box modally, always with the first picture and no scrolling line; returns when
    // the box has been closed.
    void ShowAbout();

    // Event handlers.
    void Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers);
    void Timer1Timer();
    void Image1Click();
    void Image2Click();
    void lblAppNameClick();
    void lblAppVersionClick();
    void lblAuthorClick();
    void FormKeyPress(char Key);

    // Opens Target (a document or web address) in the user's preferred application; whether
    // that worked is not looked at.
    static void ShellOpen(const QString& Target);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    QLabel* MakeLabel(const QString& Text, int Left, int Top, int Width, int Height);
    void CloseBox();

    QString FScrollText;
    // The control a left button went down on, so that a click is a press and a release on the
    // same control.
    QObject* FPressed = nullptr;
};
