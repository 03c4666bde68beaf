// The main window's form: its pictures, commands, menus, controls and tray icon, as the form's
// layout made them; the behaviour is in frmMain.cpp.
#include "frmMain.h"

#include "AppTexts.h"
#include "DesktopGestures.h"
#include "Dialogs.h"
#include "PhrasebookSide.h"
#include "PreferencesCommand.h"
#include "QtText.h"
#include "TrayIcon.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon LoadImage(const QString& Name)
{
    const QString base = QStringLiteral(":/images/") + Name;
    QIcon icon(base + QStringLiteral(".png"));
    // A screen scaled by two takes the picture drawn for twice the pixels, not the small one
    // blown up.
    const QString doubled = base + QStringLiteral("@2x.png");
    if (QFile::exists(doubled))
        icon.addFile(doubled);
    return icon;
}

} // namespace

// QAbstractButton::setText turns an ampersand caption such as "&Translate" into a mnemonic
// shortcut of the button itself; clearing it leaves that key to the command alone, so the same key
// is not claimed twice on one window.
void TfrmMain::SetButtonCaption(QToolButton* Button, const QString& Caption)
{
    Button->setText(Caption);
    Button->setShortcut(QKeySequence());
}

// Fills ImageList1 with the ten command pictures cmd0..cmd9, whose positions are the ImageIndex
// values MakeAction takes, and ImageList2 with the fourteen tray pictures tray0..tray13. It then
// sets the window's name, icon, font and first geometry. It must run before CreateActions and
// CreateTrayIcon, which index these lists with operator[] and no bounds check; the highest index
// used is 9, within the ten pictures.
void TfrmMain::CreateImages()
{
    for (int i = 0; i < 10; ++i)
        ImageList1.push_back(LoadImage(QStringLiteral("cmd%1").arg(i)));
    for (int i = 0; i < 14; ++i)
        ImageList2.push_back(LoadImage(QStringLiteral("tray%1").arg(i)));

    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(LoadImage(QStringLiteral("parlino")));
    // A small sans-serif face with 11-pixel characters, whatever the desktop's font setting.
    QFont windowFont(QStringLiteral("Sans Serif"));
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(11);
    setFont(windowFont);
    // The first placement, in pixels: the top-left corner at 299,231 and a window 654 wide and 255
    // high.
    move(299, 231);
    resize(654, 255);

}

// Creates a command owned by the window, with a caption, a tooltip only when Hint is not null, the
// given keys, and the picture ImageList1[ImageIndex] when ImageIndex is 0 or more; -1 gives no
// picture. The index is also stored as the "ImageIndex" property so it can be read back from the
// action. Triggering runs Handler inside Guarded; an empty Handler makes the command do nothing.
QAction* TfrmMain::MakeAction(const char* Caption, const char* Hint, const QList<QKeySequence>& Keys,
                              int ImageIndex, std::function<void()> Handler)
{
    auto* action = new QAction(QString::fromUtf8(Caption), this);
    if (Hint)
        action->setToolTip(QString::fromUtf8(Hint));
    action->setShortcuts(Keys);
    // Keys fire while any widget of this window has the focus, not only the one holding the
    // command.
    action->setShortcutContext(Qt::WindowShortcut);
    if (ImageIndex >= 0)
        action->setIcon(ImageList1[static_cast<std::size_t>(ImageIndex)]);
    action->setProperty("ImageIndex", ImageIndex);
    // The lambda holds its own copy of Handler, so the caller's std::function need not outlive the
    // command.
    connect(action, &QAction::triggered, this, [this, Handler] {
        if (Handler)
            Guarded(Handler);
    });
    // Qt fires a command's keys only when the command belongs to a shown widget; adding it to the
    // window makes keys work even for commands that are in no visible button or menu.
    addAction(action);
    ActionList1.push_back(action);
    return action;
}

// ctrlAlt turns a key into Ctrl+Alt+key. The number before each handler is a position in
// ImageList1, and -1 leaves the command without a picture.
void TfrmMain::CreateActions()
{
    const auto ctrlAlt = [](Qt::Key Key) { return QKeySequence(Qt::CTRL | Qt::ALT | Key); };

    // Both the main Return key and the keypad Enter key translate.
    actTranslate = MakeAction("&Translate", "Translate current line from Language A to B",
                              {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, 3,
                              [this] { actTranslateExecute(); });
    actClipboard = MakeAction("&Clipboard", "Copy the result into clipboard.", {ctrlAlt(Qt::Key_C)}, 7,
                              [this] { actClipboardExecute(); });
    actReverse = MakeAction("&Reverse", "Translate current line in the target language (B->A)",
                            {ctrlAlt(Qt::Key_R)}, 6, [this] { actReverseExecute(); });
    actLookUp = MakeAction("&Look Up", "Tranlates two times (A->B->A)", {ctrlAlt(Qt::Key_L)}, 2,
                           [this] { actLookUpExecute(); });
    actTranslators = MakeAction("Translat&or", "Select another translator service.", {ctrlAlt(Qt::Key_X)}, 0,
                                // The translator menu opens from the drop-down arrow; the command
                                // itself does nothing.
                                std::function<void()>());
    actHide = MakeAction("&Hide", "Hide translation window.", {QKeySequence(Qt::Key_Escape)}, 4,
                         [this] { actHideExecute(); });
    actShow = MakeAction("&Show", "Show Translate window.", {ctrlAlt(Qt::Key_T)}, 8, [this] { actShowExecute(); });
    actAbout = MakeAction("About", "About", {QKeySequence(Qt::Key_F1)}, 1, [this] { actAboutExecute(); });
    actExit = MakeAction("E&xit", "Close the application.", {QKeySequence(Qt::ALT | Qt::Key_X)}, 5,
                         [this] { actExitExecute(); });
    actCopy = MakeAction("Copy", "Copy result to clipboard.", {}, 9, [this] { actCopyExecute(); });
    actRemoveFromStartUp = MakeAction("StartUp?", nullptr, {}, -1, [this] { actRemoveFromStartUpExecute(); });
    actStayOnTop = MakeAction("Stay On Top", nullptr, {}, -1, [this] { actStayOnTopExecute(); });
    // The command inverts the checked state itself.
    actStayOnTop->setCheckable(true);
    // The Preferences object is made on the first use and kept in Preferences, so later openings
    // reuse it. Its ClearHistory hook asks through FDialogs first and clears the phrasebook
    // store's history only on a yes.
    actPreferences = MakeAction("Preferences...", "Open the Preferences window.",
                                {QKeySequence(Qt::CTRL | Qt::Key_Comma)}, -1, [this] {
                                    if (!Preferences) {
                                        Preferences = std::make_unique<TPreferencesCommand>(*this, GuardHook());
                                        Preferences->ClearHistory = [this] {
                                            if (FDialogs.Confirm(ClearHistoryQuestion))
                                                Phrasebook->Store.ClearHistory();
                                        };
                                    }
                                    Preferences->Open();
                                });
    actTranslateSelection = MakeAction("Translate &Selection", "Translate the text selected in any program.", {}, 3,
                                       [this] { Gestures->TranslateSelection(); });
    actReplaceSelection = MakeAction("Replace Selection with Translation",
                                     "Translate the text selected in any program and put the translation in its place.",
                                     {}, -1, [this] { Gestures->ReplaceSelection(); });
    actTranslateScreen = MakeAction("Translate Screen &Area...", "Read the text in an area of the screen and translate it.",
                                    {}, -1, [this] { Gestures->TranslateScreen(); });
    actSpeakTranslation = MakeAction("Speak Translation", "Read the translation aloud; again to stop.", {}, -1,
                                     [this] { actSpeakTranslationExecute(); });
    actSpeakText = MakeAction("Speak Text", "Read the input line aloud; again to stop.", {}, -1,
                              [this] { actSpeakTextExecute(); });
    actSpeakSelection = MakeAction("S&peak Selection", "Read the text selected in any program aloud; again to stop.",
                                   {}, -1, [this] { Gestures->SpeakSelection(); });
}

// PopupMenu1 is the menu CreateTrayIcon gives to the tray icon. popLanguages starts empty here.
// popTranslators starts with only a separator (kept in ServicesSeparator), the add-service submenu
// and a remove command.
void TfrmMain::CreateMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(actTranslate);
    PopupMenu1->addAction(actClipboard);
    PopupMenu1->addAction(actTranslateSelection);
    PopupMenu1->addAction(actReplaceSelection);
    PopupMenu1->addAction(actTranslateScreen);
    PopupMenu1->addAction(actSpeakSelection);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actShow);
    PopupMenu1->addAction(actHide);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actStayOnTop);
    PopupMenu1->addAction(actPreferences);
    PopupMenu1->addAction(actRemoveFromStartUp);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actAbout);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actExit);

    popLanguages = new QMenu(this);
    popTranslators = new QMenu(this);
    ServicesSeparator = popTranslators->addSeparator();
    popAddService = popTranslators->addMenu(QString::fromUtf8(AddServiceCaption));
    popAddService->setToolTipsVisible(true);
    // actRemoveService is not made through MakeAction, so it has no picture or key, is not in
    // ActionList1, and is wrapped in Guarded here directly; its caption starts empty.
    actRemoveService = popTranslators->addAction(QString());
    connect(actRemoveService, &QAction::triggered, this, [this] { Guarded([this] { actRemoveServiceExecute(); }); });
}

// Must run after ToolBar1 exists and after CreateActions. The caption, picture and tooltip are
// copied from the command once, when the button is made, and are not kept in step later. A click
// triggers the command, so the command's Guarded handler runs.
QToolButton* TfrmMain::MakeButton(QAction* Action, bool HandCursor)
{
    // The button mirrors its command by hand rather than through setDefaultAction: its caption,
    // tooltip and enabled state are changed on their own (pair code, look-up while busy).
    auto* button = new QToolButton(ToolBar1);
    SetButtonCaption(button, Action->text());
    button->setIcon(Action->icon());
    button->setToolTip(Action->toolTip());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (HandCursor)
        button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, Action, &QAction::trigger);
    ToolBar1->addWidget(button);
    return button;
}

// Builds the toolbar, then a column of three parts: a 41-pixel input panel, the translation view
// taking all extra height (stretch 1), and a hidden 64-pixel banner. The status bar comes last.
// CreateActions and CreateMenus must come first, since the buttons copy the commands and the
// Translate and Translator buttons take popLanguages and popTranslators as their drop-downs.
void TfrmMain::CreateControls()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Without this entry, no menu offers to hide the toolbar.
    ToolBar1->toggleViewAction()->setVisible(false);
    // Flat buttons sized to their captions, so the whole bar fits the narrow window.
    ToolBar1->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; border: none; }"));
    ToolBar1->layout()->setSpacing(0);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // A QMainWindow would otherwise offer a menu of its toolbars on a right click.
    setContextMenuPolicy(Qt::NoContextMenu);

    xtbTranslate = MakeButton(actTranslate);
    // The main part of the button runs Translate, and its arrow opens the language menu.
    xtbTranslate->setPopupMode(QToolButton::MenuButtonPopup);
    xtbTranslate->setMenu(popLanguages);
    ToolButton5 = MakeButton(actReverse);
    ToolButton6 = MakeButton(actClipboard);
    // Only this button's tooltip differs from its command's.
    ToolButton6->setToolTip(QStringLiteral("Translates the clipboard."));
    ToolButton7 = MakeButton(actCopy, false);
    tbLookUp = MakeButton(actLookUp);
    tbSelectTranslator = MakeButton(actTranslators);
    tbSelectTranslator->setPopupMode(QToolButton::MenuButtonPopup);
    tbSelectTranslator->setMenu(popTranslators);
    ToolButton2 = MakeButton(actHide);
    // A blank 8-pixel gap that sets About and Exit apart from the other buttons.
    auto* ToolButton4 = new QWidget(ToolBar1);
    ToolButton4->setFixedWidth(8);
    ToolBar1->addWidget(ToolButton4);
    ToolButton1 = MakeButton(actAbout);
    ToolButton3 = MakeButton(actExit);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(central);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(41);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    memText = new QPlainTextEdit(Panel1);
    memText->setFrameStyle(QFrame::NoFrame);
    // A scroll bar that is always shown keeps the text width fixed, so the wrapping does not shift
    // when the text grows past the panel.
    memText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette palette = memText->palette();
    palette.setColor(QPalette::Base, QColor(244, 243, 245));
    palette.setColor(QPalette::Text, Qt::black);
    // The selection stays visible when the field loses the focus.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    memText->setPalette(palette);
    memText->setPlainText(QString::fromUtf8(InitialText));
    // The window's eventFilter sees the field's events before the field does.
    memText->installEventFilter(this);
    memText->setAccessibleName(QStringLiteral("Text to translate"));
    memText->setToolTip(QStringLiteral("The text to translate; Enter translates it."));
    panelLayout->addWidget(memText);
    layout->addWidget(Panel1);

    DefaultWWW = new QTextBrowser(central);
    // Clicking a link neither follows it nor opens a browser.
    DefaultWWW->setOpenLinks(false);
    DefaultWWW->setOpenExternalLinks(false);
    // A right click emits customContextMenuRequested with the point in the view's own coordinates,
    // and DefaultWWWContextMenu gets that point inside Guarded.
    DefaultWWW->setContextMenuPolicy(Qt::CustomContextMenu);
    DefaultWWW->setAccessibleName(QStringLiteral("Translation"));
    DefaultWWW->setToolTip(QStringLiteral("The translation of the text above."));
    connect(DefaultWWW, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Position) { Guarded([&] { DefaultWWWContextMenu(Position); }); });
    layout->addWidget(DefaultWWW, 1);

    pnlBanner = new QFrame(central);
    pnlBanner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlBanner->setFixedHeight(64);
    pnlBanner->setAutoFillBackground(true);
    QPalette bannerPalette = pnlBanner->palette();
    bannerPalette.setColor(QPalette::Window, Qt::black);
    pnlBanner->setPalette(bannerPalette);
    auto* bannerLayout = new QVBoxLayout(pnlBanner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    imgBanner = new QLabel(pnlBanner);
    imgBanner->setAlignment(Qt::AlignCenter);
    bannerLayout->addWidget(imgBanner);
    // The banner takes no room until it is shown.
    pnlBanner->hide();
    layout->addWidget(pnlBanner);

    setCentralWidget(central);

    sb = new QStatusBar(this);
    sb->setSizeGripEnabled(false);
    sbText = new QLabel(sb);
    sb->addWidget(sbText, 1);
    setStatusBar(sb);

    // Typing goes straight into the input field when the window opens.
    memText->setFocus();
}

// Needs ImageList2 to hold at least one picture and needs PopupMenu1, so it runs after
// CreateImages and CreateMenus. The tray starts with the first tray picture and the main popup
// menu, and a click on it shows the window.
void TfrmMain::CreateTrayIcon()
{
    TrayIcon = new TTrayIcon(this);
    TrayIcon->SetGuard(GuardHook());
    TrayIcon->SetIcons(ImageList2);
    TrayIcon->SetIcon(ImageList2[0]);
    TrayIcon->SetIconIndex(-1);
    TrayIcon->SetPopupMenu(PopupMenu1);
    TrayIcon->SetVisibility(TTrayIcon::tvVisibleTaskBar | TTrayIcon::tvVisibleTaskList | TTrayIcon::tvAutoHide |
                            TTrayIcon::tvRestoreClick | TTrayIcon::tvMinimizeClick);
    TrayIcon->OnClick = [this](TTrayIcon*, auto, auto, int, int) { ShowWindow(); };
    TrayIcon->SetActive(true);
}
