/*
 * Builds a fixed-size, borderless, always-on-top modal about box out of stacked labels and runs
 * its few behaviours. The constructor lays out every label through MakeLabel, which makes the form
 * their event filter. eventFilter turns presses and releases into the per-control handlers, and
 * keyPressEvent maps Enter and Escape to FormKeyPress. ShowAbout resets the box to its first
 * picture each time and blocks in exec until CloseBox rejects it. The gesture checked in
 * Image1MouseDown shows Image2 and Label1 and starts Timer1, whose ticks shorten FScrollText one
 * character at a time; hideEvent stops the timer.
 */
#include "AboutForm.h"

#include <QDesktopServices>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace
{
constexpr char Greeting[] =
    "                                 "
    "Hello, and thank you for using Parlino! This little tray tool was written for everyone who "
    "reads and writes across languages every day. Type a line, press Enter, and let the web "
    "services do the hard work, then copy the result wherever you need it. We hope it saves you "
    "time, spares you a few dictionaries and makes a foreign page a little friendlier. Tell us "
    "what you would like to see next, and have a wonderful day with your words and your friends.";

// The line is 33 blanks and 450 characters of text: the blanks let it enter from the right
// edge of Label1, and its length sets the rhythm of one full run.
static_assert(sizeof(Greeting) - 1 == 483, "the greeting line is 483 characters long");
static_assert(Greeting[32] == ' ' && Greeting[33] != ' ', "the greeting line starts with 33 blanks");
static_assert(Greeting[sizeof(Greeting) - 2] == '.', "the greeting line ends with a full stop");

constexpr int ClientWidth = 256;
constexpr int ClientHeight = 128;
// One tick every 100 ms drops one character, so the 483-character line takes 483 ticks, about 48
// seconds, before it starts again.
constexpr int ScrollInterval = 100;

// Families in order of preference; the first installed one is used, so the box looks alike on
// systems that lack the original faces.
QFont MakeFont(const QStringList& Families, int PixelSize, bool Bold = false)
{
    QFont font;
    font.setFamilies(Families);
    font.setPixelSize(PixelSize);
    font.setBold(Bold);
    return font;
}

const QStringList SansSerif{"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Nimbus Sans"};
const QStringList Verdana{"Verdana", "DejaVu Sans", "Nimbus Sans"};
const QStringList Courier{"Courier", "Courier New", "Nimbus Mono PS", "DejaVu Sans Mono"};
} // namespace

const char* const TaboutForm::GreetingLine = Greeting;
const char* const TaboutForm::MakerAddress = "example.com";

TaboutForm::TaboutForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("aboutForm");
    setModal(true);
    // The labels sit at fixed pixel positions inside this 256 by 128 client area, and the two
    // pictures fill it whole.
    setFixedSize(ClientWidth, ClientHeight);
    QFont formFont = MakeFont(SansSerif, 11);
    formFont.setStyleHint(QFont::SansSerif);
    setFont(formFont);

    // Created in the order of the form: each control lies above the ones before it.
    Image1 = MakeLabel(QString(), 0, 0, ClientWidth, ClientHeight);
    Image1->setObjectName("Image1");
    Image1->setPixmap(QPixmap(":/about/about1.png"));

    // Image2 has the same geometry as Image1 and lies above it, so once shown it covers Image1 and
    // takes the presses and clicks.
    Image2 = MakeLabel(QString(), 0, 0, ClientWidth, ClientHeight);
    Image2->setObjectName("Image2");
    Image2->setPixmap(QPixmap(":/about/about2.png"));
    Image2->hide();

    lblAppName = MakeLabel("Parlino", 29, 76, 161, 17);
    lblAppName->setObjectName("lblAppName");
    lblAppName->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblAppName->setFont(MakeFont(Verdana, 13, true));

    lblAppVersion = MakeLabel("v 1.0", 160, 89, 29, 17);
    lblAppVersion->setObjectName("lblAppVersion");
    lblAppVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);

    lblAuthor = MakeLabel(MakerAddress, 179, 113, 74, 13);
    lblAuthor->setObjectName("lblAuthor");
    lblAuthor->setCursor(Qt::PointingHandCursor);
    QFont link = MakeFont(SansSerif, 11);
    link.setUnderline(true);
    lblAuthor->setFont(link);
    QPalette navy = lblAuthor->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblAuthor->setPalette(navy);

    // Label1 spans x 28 to 252 and y 114 to 126 and is created after lblAuthor, so while shown it
    // lies over most of the address; presses there reach Label1, which eventFilter dispatches to
    // no handler.
    Label1 = MakeLabel(QString(), 28, 114, 225, 13);
    Label1->setObjectName("Label1");
    Label1->setFont(MakeFont(Courier, 13));
    QPalette lime = Label1->palette();
    lime.setColor(QPalette::WindowText, QColor(0, 255, 0));
    Label1->setPalette(lime);
    Label1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(ScrollInterval);
    connect(Timer1, &QTimer::timeout, this, &TaboutForm::Timer1Timer);
}

QLabel* TaboutForm::MakeLabel(const QString& Text, int Left, int Top, int Width, int Height)
{
    auto* label = new QLabel(Text, this);
    // Plain text keeps the greeting's leading blanks; no word wrap, so text beyond the fixed
    // width is cut off.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setGeometry(Left, Top, Width, Height);
    label->setAutoFillBackground(false);
    // Every label reports to eventFilter; that is how plain labels, which have no click signal,
    // reach their click handlers.
    label->installEventFilter(this);
    return label;
}

void TaboutForm::ShowAbout()
{
    Label1->setText(GreetingLine);
    Label1->hide();
    Timer1->stop();
    Image2->hide();
    // QRect::center rounds down, so on a 1920 by 1080 screen at the origin the box moves to
    // (959,539) minus (127,63), that is (832,476); with no primary screen it stays where it was.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    exec();
}

void TaboutForm::Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers)
{
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // All of Shift, Ctrl and Alt must be held, and other modifiers such as Meta do not matter. A
    // right click with only Shift and Ctrl gives Shift|Ctrl, which is not all, so it returns.
    if (Button != Qt::RightButton || (Modifiers & all) != all)
        return;
    Image2->show();
    // The run restarts from the full line each time the gesture repeats, even while the line is
    // already scrolling.
    FScrollText = GreetingLine;
    Label1->show();
    Timer1->start();
}

void TaboutForm::Timer1Timer()
{
    // An empty text means the line has scrolled off. It is refilled and loses its first character
    // at once, so later runs start at 482 characters, with 32 leading blanks.
    if (FScrollText.isEmpty())
        FScrollText = GreetingLine;
    FScrollText.remove(0, 1);
    Label1->setText(FScrollText);
}

void TaboutForm::Image1Click() { CloseBox(); }
void TaboutForm::Image2Click() { CloseBox(); }
void TaboutForm::lblAppNameClick() { CloseBox(); }
void TaboutForm::lblAppVersionClick() { CloseBox(); }

void TaboutForm::lblAuthorClick()
{
    // Unlike the other labels, a click here opens the address and leaves the box open.
    ShellOpen(MakerAddress);
}

void TaboutForm::FormKeyPress(char Key)
{
    if (Key == '\r' || Key == '\x1b')
        CloseBox();
}

void TaboutForm::ShellOpen(const QString& Target)
{
    // A bare host name has no scheme; read it the way a browser's address bar would.
    QDesktopServices::openUrl(QUrl::fromUserInput(Target));
}

void TaboutForm::CloseBox()
{
    reject();
}

bool TaboutForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // A double click counts as a press, so the second press of a double click can also begin a
    // click.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)
    {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (Watched == Image1 || Watched == Image2)
            Image1MouseDown(mouse->button(), mouse->modifiers());
        if (mouse->button() == Qt::LeftButton)
            FPressed = Watched;
        // Returning false lets the label handle the event as usual once the filter has looked at
        // it.
        return false;
    }
    if (Event->type() == QEvent::MouseButtonRelease)
    {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        auto* widget = qobject_cast<QWidget*>(Watched);
        // A click needs a left press and a left release on the same control, with the release
        // inside it. Releasing elsewhere cancels it, and a release of another button leaves
        // FPressed as it is.
        const bool click = mouse->button() == Qt::LeftButton && Watched == FPressed && widget &&
                           widget->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton)
            FPressed = nullptr;
        if (click)
        {
            if (Watched == Image1)
                Image1Click();
            else if (Watched == Image2)
                Image2Click();
            else if (Watched == lblAppName)
                lblAppNameClick();
            else if (Watched == lblAppVersion)
                lblAppVersionClick();
            else if (Watched == lblAuthor)
                lblAuthorClick();
        }
        return false;
    }
    // Events other than mouse presses and releases go on to the base class unchanged.
    return QDialog::eventFilter(Watched, Event);
}

void TaboutForm::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FormKeyPress('\r');
        return;
    case Qt::Key_Escape:
        FormKeyPress('\x1b');
        return;
    default:
        QDialog::keyPressEvent(Event);
    }
}

void TaboutForm::hideEvent(QHideEvent* Event)
{
    // Nobody sees the line while the box is closed; ShowAbout starts it hidden anyway.
    Timer1->stop();
    // Closing through CloseBox hides the dialog, so this stop runs on every close.
    QDialog::hideEvent(Event);
}
