#pragma once

#include "GuardHook.h"

// One icon in the desktop's notification area over QSystemTrayIcon: turns activations of the icon
// into mouse events, opens menus there, shows and hides the application on clicks and on
// minimising, animates the icon by cycling through a list of frames, and shows balloon messages.
//
// Where the desktop gives less than a Windows shell (no mouse moves over the icon, no separate
// press and release, no task-list registration) the matching events and options simply have no
// source; the behaviour of what does arrive is kept.

#include <QFlags>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class TTrayIcon : public QObject, public TGuardHook
{
    Q_OBJECT

public:
    // Behaviour options; bit 0 to bit 7 of a one-byte set.
    enum TTrayVisibility {
        tvVisibleTaskBar = 0x01,  // the application (its main window) is shown
        tvVisibleTaskList = 0x02, // no counterpart on this desktop: stored, no effect
        tvAutoHide = 0x04,        // minimising the main window hides it; only the icon remains
        tvVisibleDesign = 0x08,   // there is no designer here: stored, no effect
        tvRestoreClick = 0x10,
        tvRestoreDbClick = 0x20,
        tvMinimizeClick = 0x40,
        tvMinimizeDbClick = 0x80,
    };
    Q_DECLARE_FLAGS(TTrayVisibilities, TTrayVisibility)

    enum TShiftKey {
        ssShift = 0x01,
        ssAlt = 0x02,
        ssCtrl = 0x04,
        ssLeft = 0x08,
        ssRight = 0x10,
        ssMiddle = 0x20,
    };
    Q_DECLARE_FLAGS(TShiftState, TShiftKey)

    enum TMouseButton { mbLeft, mbRight, mbMiddle };

    enum TBalloonType { btNone, btError, btInfo, btWarning };

    using TNotifyEvent = std::function<void(TTrayIcon* Sender)>;
    using TAnimateEvent = std::function<void(TTrayIcon* Sender, int ImageIndex)>;
    using TMouseEvent =
        std::function<void(TTrayIcon* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
    using TMouseMoveEvent = std::function<void(TTrayIcon* Sender, TShiftState Shift, int X, int Y)>;
    // Runs one piece of event handling and deals with whatever it throws; the owner supplies
    // its error box here.

    static constexpr int MaxHintLength = 127;
    static constexpr int MaxBalloonTitleLength = 63;
    static constexpr int MaxBalloonTextLength = 255;
    // The shortest animation interval; a zero delay would otherwise spin the event loop.
    static constexpr int MinTimerInterval = 10;

    // Owner, when a widget, is the application's main window: the window that is shown and
    // hidden with the application, and whose minimising is watched for tvAutoHide.
    explicit TTrayIcon(QWidget* Owner = nullptr);
    ~TTrayIcon() override;
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool Value);

    bool Animated() const { return FAnimated; }
    void SetAnimated(bool Value);

    // The picture shown. When it is empty at activation the application's icon is taken.
    const QIcon& Icon() const { return FIcon; }
    void SetIcon(const QIcon& Value);

    // Index into Icons of the picture shown, -1 for none. A value outside Icons gives -1 and
    // leaves the picture as it is.
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int Value);

    // The frames used by IconIndex and the animation; an empty list means none.
    const std::vector<QIcon>& Icons() const { return FIcons; }
    void SetIcons(std::vector<QIcon> Value) { FIcons = std::move(Value); }

    // Tooltip; only the text before the first "|" is shown, cut to MaxHintLength characters.
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value);

    // Opened at the cursor on a left click. Not owned.
    QMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(QMenu* Value) { FDropDownMenu = Value; }

    // Opened at the cursor on a right click; its default action runs on a left double-click.
    // Not owned.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    // Animation interval in milliseconds; a running animation takes a new value at once.
    uint32_t Delay() const { return FDelay; }
    void SetDelay(uint32_t Value);

    // Kept for completeness: hiding the application always hides the main window here.
    bool Snap() const { return FSnap; }
    void SetSnap(bool Value) { FSnap = Value; }

    TTrayVisibilities Visibility() const { return FVisibility; }
    void SetVisibility(TTrayVisibilities Value);

    // The window shown and hidden with the application; null for none. Not owned.
    QWidget* MainWindow() const { return FMainWindow; }
    void SetMainWindow(QWidget* Value);

    // Without a guard, failures of event handlers are dropped: none may reach Qt.

    // Shows a balloon message by the icon when the desktop supports them; Timeout in
    // milliseconds. An empty Title and Text withdraw the balloon.
    void BalloonHint(const QString& Title, const QString& Text, int Timeout, TBalloonType Kind);

    void HideApplication();
    void ShowApplication();
    // The last applied state of tvVisibleTaskBar.
    bool ApplicationVisible() const { return FApplicationVisible; }

    // One animation step: the next frame of Icons, then OnAnimate. Run by the animation timer.
    void Animate();

    // Ends the set-up phase. Until then (the owner's construction, up to the first pass of the
    // event loop) a change of tvVisibleTaskBar is only recorded, so setting the properties up
    // never shows or hides a window half built.
    void Loaded();

    // The desktop's icon, whose activations drive the mouse events.
    QSystemTrayIcon* SystemTrayIcon() const { return FTray; }
    // The animation timer; null while not animated.
    const QTimer* AnimationTimer() const { return FTimer; }

    // The text before the first "|", cut to MaxHintLength characters.
    static QString ShortHint(const QString& Hint);
    // At most MaxLength UTF-16 units, never ending in half a surrogate pair.
    static QString CutText(const QString& Text, int MaxLength);

    TAnimateEvent OnAnimate;
    TMouseEvent OnClick;
    TMouseEvent OnDblClick;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnBalloonShow;
    TNotifyEvent OnBalloonHide;
    TNotifyEvent OnBalloonClick;

protected:
    // Whether balloon messages can be shown; asked afresh each time.
    virtual bool IsNewShell() const;
    // Hands one balloon to the desktop.
    virtual void ShowBalloon(const QString& Title, const QString& Text,
                             QSystemTrayIcon::MessageIcon Icon, int Timeout);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SystemTrayActivated(QSystemTrayIcon::ActivationReason Reason);
    void BalloonClicked();
    void BalloonTimedOut();
    QMenu* ButtonDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    QMenu* ButtonUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void DoubleClick(TMouseButton Button, TShiftState Shift, int X, int Y);
    void SetApplicationVisible(bool Value);
    void ApplyToTray();
    static TShiftState CurrentShiftState();

    QSystemTrayIcon* FTray = nullptr;
    QPointer<QWidget> FMainWindow;
    QPointer<QMenu> FDropDownMenu;
    QPointer<QMenu> FPopupMenu;
    QTimer* FTimer = nullptr; // a child; created on first use, dropped when the animation stops
    QTimer FBalloonTimer;

    bool FActive = false;
    bool FAnimated = false;
    QIcon FIcon;
    int FIconIndex = 0;
    std::vector<QIcon> FIcons;
    QString FHint;
    uint32_t FDelay = 100;
    bool FSnap = false;
    TTrayVisibilities FVisibility = TTrayVisibilities(tvVisibleTaskBar | tvVisibleTaskList | tvAutoHide);
    bool FApplicationVisible = true;
    bool FLoading = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTrayIcon::TTrayVisibilities)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTrayIcon::TShiftState)
