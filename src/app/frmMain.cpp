#include "frmMain.h"

#include "AboutForm.h"
#include "AppTexts.h"
#include "BannerLoader.h"
#include "ConfigFile.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "FormMagnet.h"
#include "DesktopSelection.h"
#include "FormPlace.h"
#include "GlobalKeyBindings.h"
#include "GlobalShortcuts.h"
#include "AnswerReading.h"
#include "JsonAnswer.h"
#include "MessageBoxDialogs.h"
#include "PackageHint.h"
#include "ProgressTexts.h"
#include "QtDispatcher.h"
#include "ReadingLanguage.h"
#include "ReadingTexts.h"
#include "ReadingWorker.h"
#include "ResultPopup.h"
#include "SelectionReplacer.h"
#include "RequestComposition.h"
#include "ResultPage.h"
#include "ScreenAreaReader.h"
#include "ServiceEdits.h"
#include "ServiceRequest.h"
#include "ServiceResources.h"
#include "StayOnTopHint.h"
#include "TrayIcon.h"
#include "UserLanguage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStringDecoder>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QString FromBytes(const std::string& Bytes)
{
    return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

std::string ToBytes(const QString& Text)
{
    return Text.toUtf8().toStdString();
}

std::string ProgramPath()
{
    return ToBytes(QCoreApplication::applicationFilePath());
}

// A caption's "&" underlines its letter but adds no Alt shortcut of its own: Alt+X belongs to
// Exit alone, and an ambiguous key would run neither.
void SetButtonCaption(QToolButton* Button, const QString& Caption)
{
    Button->setText(Caption);
    Button->setShortcut(QKeySequence());
}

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

Qt::WindowFlags WindowKind(bool Tray)
{
    return Tray ? Qt::Tool : Qt::Window;
}

} // namespace

std::function<bool()> TfrmMain::TrayProbe = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

bool TfrmMain::SystemTrayAvailable()
{
    return TrayProbe && TrayProbe();
}

TfrmMain::TfrmMain(TDialogs* Dialogs, QWidget* Parent)
    : QMainWindow(Parent, WindowKind(SystemTrayAvailable()) | Qt::WindowStaysOnTopHint),
      FOwnDialogs(Dialogs ? nullptr : std::make_unique<TMessageBoxDialogs>(this)),
      FDialogs(Dialogs ? *Dialogs : *FOwnDialogs),
      FGuard(FDialogs)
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
    move(299, 231);
    resize(654, 255);

    CreateActions();
    CreateMenus();
    CreateControls();
    WireSelection();
    CreateTrayIcon();
    FitToTray();
    CreateScreenReader();
    CreateReplacer();
    FormMagnet1 = new TFormMagnet(this);
    FormMagnet1->SetActive(true);
    FormPlace1 = new TFormPlace(this);
    FormPlace1->SetOnError([this](const std::string& Message) { FGuard.ShowError(Message); });
    Banner = new TBannerLoader(imgBanner, this);
    Banner->OnStatusText = [this](const std::string& Text) { SetStatusText(Text); };
    connect(Banner->tmrBannerLoad, &QTimer::timeout, this, [this] { Guarded([this] { Banner->tmrBannerLoadTimer(); }); });

    // FormCreate
    InitializeWindow();
    BindGlobalKeys();

    // Fonts here are wider than the ones the layout was drawn for: widen the window rather
    // than hide Exit behind the tool bar's overflow arrow.
    const int needed = ToolBar1->sizeHint().width() + 4;
    if (needed > width())
        resize(needed, height());
}

TfrmMain::~TfrmMain() = default;

QAction* TfrmMain::MakeAction(const char* Caption, const char* Hint, const QList<QKeySequence>& Keys,
                              int ImageIndex, void (TfrmMain::*Handler)())
{
    auto* action = new QAction(QString::fromUtf8(Caption), this);
    if (Hint)
        action->setToolTip(QString::fromUtf8(Hint));
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    if (ImageIndex >= 0)
        action->setIcon(ImageList1[static_cast<std::size_t>(ImageIndex)]);
    action->setProperty("ImageIndex", ImageIndex);
    connect(action, &QAction::triggered, this, [this, Handler] { Guarded([&] { (this->*Handler)(); }); });
    addAction(action);
    ActionList1.push_back(action);
    return action;
}

void TfrmMain::CreateActions()
{
    const auto ctrlAlt = [](Qt::Key Key) { return QKeySequence(Qt::CTRL | Qt::ALT | Key); };

    actTranslate = MakeAction("&Translate", "Translate current line from Language A to B",
                              {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, 3,
                              &TfrmMain::actTranslateExecute);
    actClipboard = MakeAction("&Clipboard", "Copy the result into clipboard.", {ctrlAlt(Qt::Key_C)}, 7,
                              &TfrmMain::actClipboardExecute);
    actReverse = MakeAction("&Reverse", "Translate current line in the target language (B->A)",
                            {ctrlAlt(Qt::Key_R)}, 6, &TfrmMain::actReverseExecute);
    actLookUp = MakeAction("&Look Up", "Tranlates two times (A->B->A)", {ctrlAlt(Qt::Key_L)}, 2,
                           &TfrmMain::actLookUpExecute);
    actTranslators = MakeAction("Translat&or", "Select another translator service.", {ctrlAlt(Qt::Key_X)}, 0,
                                &TfrmMain::actTranslatorsExecute);
    actHide = MakeAction("&Hide", "Hide translation window.", {QKeySequence(Qt::Key_Escape)}, 4,
                         &TfrmMain::actHideExecute);
    actShow = MakeAction("&Show", "Show Translate window.", {ctrlAlt(Qt::Key_T)}, 8, &TfrmMain::actShowExecute);
    actAbout = MakeAction("About", "About", {QKeySequence(Qt::Key_F1)}, 1, &TfrmMain::actAboutExecute);
    actExit = MakeAction("E&xit", "Close the application.", {QKeySequence(Qt::ALT | Qt::Key_X)}, 5,
                         &TfrmMain::actExitExecute);
    actCopy = MakeAction("Copy", "Copy result to clipboard.", {}, 9, &TfrmMain::actCopyExecute);
    actRemoveFromStartUp = MakeAction("StartUp?", nullptr, {}, -1, &TfrmMain::actRemoveFromStartUpExecute);
    actStayOnTop = MakeAction("Stay On Top", nullptr, {}, -1, &TfrmMain::actStayOnTopExecute);
    // The command inverts the checked state itself.
    actStayOnTop->setCheckable(true);
    actTranslateSelection = MakeAction("Translate &Selection", "Translate the text selected in any program.", {}, 3,
                                       &TfrmMain::actTranslateSelectionExecute);
    actReplaceSelection = MakeAction("Replace Selection with Translation",
                                     "Translate the text selected in any program and put the translation in its place.",
                                     {}, -1, &TfrmMain::actReplaceSelectionExecute);
    actTranslateScreen = MakeAction("Translate Screen &Area...", "Read the text in an area of the screen and translate it.",
                                    {}, -1, &TfrmMain::actTranslateScreenExecute);
    actSpeakTranslation = MakeAction("Speak Translation", "Read the translation aloud; again to stop.", {}, -1,
                                     &TfrmMain::actSpeakTranslationExecute);
    actSpeakText = MakeAction("Speak Text", "Read the input line aloud; again to stop.", {}, -1,
                              &TfrmMain::actSpeakTextExecute);
    actSpeakSelection = MakeAction("S&peak Selection", "Read the text selected in any program aloud; again to stop.",
                                   {}, -1, &TfrmMain::actSpeakSelectionExecute);
}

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
    actRemoveService = popTranslators->addAction(QString());
    connect(actRemoveService, &QAction::triggered, this, [this] { Guarded([this] { actRemoveServiceExecute(); }); });
}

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

void TfrmMain::CreateControls()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->toggleViewAction()->setVisible(false);
    // Flat buttons sized to their captions, so the whole bar fits the narrow window.
    ToolBar1->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; border: none; }"));
    ToolBar1->layout()->setSpacing(0);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    setContextMenuPolicy(Qt::NoContextMenu);

    xtbTranslate = MakeButton(actTranslate);
    xtbTranslate->setPopupMode(QToolButton::MenuButtonPopup);
    xtbTranslate->setMenu(popLanguages);
    ToolButton5 = MakeButton(actReverse);
    ToolButton6 = MakeButton(actClipboard);
    ToolButton6->setToolTip(QStringLiteral("Translates the clipboard."));
    ToolButton7 = MakeButton(actCopy, false);
    tbLookUp = MakeButton(actLookUp);
    tbSelectTranslator = MakeButton(actTranslators);
    tbSelectTranslator->setPopupMode(QToolButton::MenuButtonPopup);
    tbSelectTranslator->setMenu(popTranslators);
    ToolButton2 = MakeButton(actHide);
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
    memText->installEventFilter(this);
    panelLayout->addWidget(memText);
    layout->addWidget(Panel1);

    DefaultWWW = new QTextBrowser(central);
    DefaultWWW->setOpenLinks(false);
    DefaultWWW->setOpenExternalLinks(false);
    DefaultWWW->setContextMenuPolicy(Qt::CustomContextMenu);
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
    pnlBanner->hide();
    layout->addWidget(pnlBanner);

    setCentralWidget(central);

    sb = new QStatusBar(this);
    sb->setSizeGripEnabled(false);
    sbText = new QLabel(sb);
    sb->addWidget(sbText, 1);
    setStatusBar(sb);

    memText->setFocus();
}

void TfrmMain::InitializeWindow()
{
    // One guard around all steps: a failing step is shown, the remaining ones are skipped, and
    // the window is still shown afterwards.
    FGuard.Run([this] {
        CheckStartupRegistration();
        // Qt paints every widget double-buffered already; only the busy flag needs clearing.
        Banner->FBannerBusy = false;
        if (!LoadConfig(ConfigReadName))
            LoadDefaultConfig(XML);
        BuildTranslatorCatalogue();
        LoadServiceCatalogue(Services);
        BuildServiceMenus();
        ShowSelectionOnToolBar();
        UpdateCaption();
        memText->selectAll();
        RestoreStayOnTop();
    });
}

bool TfrmMain::LoadConfig(const std::string& FileName)
{
    const TConfigRead read = ReadConfig(XML, FileName);
    if (!read.Problem.empty())
        SetStatusText(read.Problem);
    return read.Loaded;
}

void TfrmMain::BuildTranslatorCatalogue()
{
    Selection.BuildTranslatorCatalogue(&XML);
}

void TfrmMain::CreateTrayIcon()
{
    TrayIcon = new TTrayIcon(this);
    TrayIcon->SetGuard([this](const std::function<void()>& Fn) { Guarded(Fn); });
    TrayIcon->SetIcons(ImageList2);
    TrayIcon->SetIcon(ImageList2[0]);
    TrayIcon->SetIconIndex(-1);
    TrayIcon->SetPopupMenu(PopupMenu1);
    TrayIcon->SetVisibility(TTrayIcon::tvVisibleTaskBar | TTrayIcon::tvVisibleTaskList | TTrayIcon::tvAutoHide |
                            TTrayIcon::tvRestoreClick | TTrayIcon::tvMinimizeClick);
    TrayIcon->OnClick = [this](TTrayIcon*, auto, auto, int, int) { TrayIconClick(); };
    TrayIcon->SetActive(true);
}

std::unique_ptr<TMultiHttpGrabber> TfrmMain::MakeGrabber()
{
    auto grabber = std::make_unique<TMultiHttpGrabber>(std::make_shared<TQtDispatcher>());
    grabber->Agent = GrabberAgent;
    grabber->FileName = AnswerFileName;
    grabber->OutputMode = omFile;
    grabber->OnResolvedName = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                                     const std::string& Name) {
        Guarded([&] { GrabberResolvedName(Sender, UserData, Url, Name); });
    };
    grabber->OnConnectingToServer = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url) {
        Guarded([&] { GrabberConnectingToServer(Sender, UserData, Url); });
    };
    grabber->OnProgress = [this](TMultiHttpGrabber* Sender, int32_t UserData, int32_t Position, int32_t TotalSize,
                                 const std::string& Url, bool& Continue) {
        Guarded([&] { GrabberProgress(Sender, UserData, Position, TotalSize, Url, Continue); });
    };
    grabber->OnError = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                              const std::string& Error) {
        Guarded([&] { GrabberError(Sender, UserData, Url, Error); });
    };
    grabber->OnDoneFile = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& FileName,
                                 int32_t FileSize, const std::string& Url) {
        Guarded([&] { GrabberDoneFile(Sender, UserData, FileName, FileSize, Url); });
    };
    grabber->OnEmptyAnswer = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url) {
        Guarded([&] { GrabberEmptyAnswer(Sender, UserData, Url); });
    };
    grabber->OnClosedConnection = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url) {
        Guarded([&] { GrabberClosedConnection(Sender, UserData, Url); });
    };
    return grabber;
}

void TfrmMain::CreateScreenReader()
{
    ScreenReader = new TScreenAreaReader(TessdataFolder(), this);
    ScreenReader->SetGuard([this](const std::function<void()>& Fn) { Guarded(Fn); });
    ScreenReader->OnReading = [this] { ScreenReaderReading(); };
    ScreenReader->OnRead = [this](const TReadingResult& Result) { ScreenReaderRead(Result); };
    ScreenReader->OnRefused = [this] { ScreenReaderRefused(); };
    ScreenReader->OnCancelled = [this] { ScreenReaderCancelled(); };
}

std::unique_ptr<TResultPopup> TfrmMain::MakePopup()
{
    auto popup = std::make_unique<TResultPopup>(this);
    popup->SetGuard([this](const std::function<void()>& Fn) { Guarded(Fn); });
    popup->OnReverse = [this] { PopupReverse(); };
    popup->OnOpenInWindow = [this] { PopupOpenInWindow(); };
    popup->OnSpeakSource = [this] { Speak(ToBytes(Popup->Source()), FPopupLanguages.From, true); };
    popup->OnSpeakTranslation = [this] { Speak(ToBytes(Popup->Translation()), FPopupLanguages.To, true); };
    popup->StopSpeaking = [this] { return Speech.Stop(); };
    popup->GlobalCommands = {actTranslateSelection, actReplaceSelection, actTranslateScreen, actSpeakSelection};
    return popup;
}

void TfrmMain::SayInPopup(const std::string& Message)
{
    Popup->ShowAtPointer(QString(), FromBytes(PopupFooter(false)), FromBytes(Message));
}

bool TfrmMain::PopupShown()
{
    return Popup.Made() && Popup->isVisible();
}

void TfrmMain::CreateReplacer()
{
    Replacer = new TSelectionReplacer(this);
    Replacer->SetGuard([this](const std::function<void()>& Fn) { Guarded(Fn); });
    Replacer->OnDone = [this](TSelectionReplacer::TOutcome Outcome) { ReplaceDone(Outcome); };
}

void TfrmMain::BindGlobalKeys()
{
    GlobalKeys = new TGlobalShortcuts(this);
    const std::string problem = ::BindGlobalKeys(*GlobalKeys, Startup.Settings(), {
        {TAppSettings::TranslateSelectionKey, DefaultTranslateSelectionKey, "translate-selection", actTranslateSelection},
        {TAppSettings::TranslateScreenKey, DefaultTranslateScreenKey, "translate-screen", actTranslateScreen},
        {TAppSettings::SpeakSelectionKey, DefaultSpeakSelectionKey, "speak-selection", actSpeakSelection},
        {TAppSettings::ReplaceSelectionKey, DefaultReplaceSelectionKey, "replace-selection", actReplaceSelection},
    });
    if (!problem.empty()) {
        SetStatusText(problem);
        TrayIcon->SetHint(FromBytes(problem));
    }
}

void TfrmMain::GrabberResolvedName(TMultiHttpGrabber*, int32_t, const std::string&, const std::string& Name)
{
    SetStatusText(ResolvedText(Name));
}

void TfrmMain::GrabberConnectingToServer(TMultiHttpGrabber*, int32_t, const std::string&)
{
    SetStatusText(ConnectingText);
}

void TfrmMain::GrabberProgress(TMultiHttpGrabber*, int32_t, int32_t Position, int32_t TotalSize, const std::string&,
                               bool& Continue)
{
    SetStatusText(ProgressText(Position, TotalSize));
    Continue = true;
}

void TfrmMain::GrabberError(TMultiHttpGrabber*, int32_t UserData, const std::string&, const std::string& Error)
{
    ReportRequestError(Error, {}, FSentRequests.Take(UserData).Origin);
}

void TfrmMain::ReportRequestError(const std::string& Error, const std::string& Status, TRequestOrigin Origin)
{
    SetStatusText(Status.empty() ? ErrorStatusText(Error) : Status);
    TrayIcon->SetIconIndex(4);
    TrayIcon->SetAnimated(false);
    // The user of a desktop gesture is working in another program: no box takes the focus away.
    if (Origin == TRequestOrigin::Window)
        FDialogs.ShowError(ErrorCaption, ErrorBoxText(Error));
    else if (PopupShown())
        Popup->ShowMessage(FromBytes(Error));
    else
        SayInPopup(Error);
}

void TfrmMain::GrabberDoneFile(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& FileName, int32_t,
                               const std::string&)
{
    const TSentRequest sent = FSentRequests.Take(UserData);
    const TRequestInfos& request = *Sender->CurrentRequest();
    if (!AnalyseAnswer(sent, FileName, request.StatusCode, request.ReasonPhrase))
        return;
    SetStatusText(DoneText);
    TrayIcon->SetIconIndex(0);
    TrayIcon->SetAnimated(false);
    if (!FRequestNote.empty()) {
        SetStatusText(FRequestNote);
        FRequestNote.clear();
    }
}

void TfrmMain::GrabberEmptyAnswer(TMultiHttpGrabber* Sender, int32_t UserData, const std::string&)
{
    const TSentRequest sent = FSentRequests.Take(UserData);
    const TRequestInfos& request = *Sender->CurrentRequest();
    ShowAnswer(sent, Sender->FileName, ReadAnswerBody(sent.Way, std::string(), request.StatusCode, request.ReasonPhrase));
}

void TfrmMain::GrabberClosedConnection(TMultiHttpGrabber*, int32_t, const std::string&)
{
    SetStatusText(DoneText);
}

void TfrmMain::WireSelection()
{
    Selection.OnTranslatorSelected = [this] {
        ShowSelectionOnToolBar();
        tbSelectTranslator->setDown(false);
        UpdateCaption();
        ShowRemoveServiceEntry();
    };
    Selection.popTranslators.OnChange = [this](TRadioMenuChange Change, int Index) {
        MirrorMenu(popTranslators, ServicesSeparator, Selection.popTranslators, Change, Index,
                   &TfrmMain::TranslatorMenuClick);
    };
    Selection.popLanguages.OnChange = [this](TRadioMenuChange Change, int Index) {
        MirrorMenu(popLanguages, nullptr, Selection.popLanguages, Change, Index, &TfrmMain::LangPairClick);
    };
}

void TfrmMain::MirrorMenu(QMenu* Menu, QAction* Tail, const TRadioMenu& Model, TRadioMenuChange Change, int Index,
                          void (TfrmMain::*Click)(int))
{
    // The radio entries are the actions of the menu's one group, in menu order.
    auto* group = Menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QActionGroup(Menu);
        group->setExclusive(true);
    }
    switch (Change) {
    case TRadioMenuChange::Cleared:
        for (QAction* action : group->actions())
            delete action;
        break;
    case TRadioMenuChange::Added: {
        auto* action = new QAction(FromBytes(Model.Caption(Index)), group);
        action->setCheckable(true);
        action->setChecked(Model.Checked(Index));
        Menu->insertAction(Tail, action);
        connect(action, &QAction::triggered, this, [this, Click, Index] { Guarded([&] { (this->*Click)(Index); }); });
        break;
    }
    case TRadioMenuChange::Checked: {
        const QList<QAction*> actions = group->actions();
        for (qsizetype i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(i == Index);
        break;
    }
    }
}

void TfrmMain::BuildServiceMenus()
{
    // One of these entries may be the one whose click is being handled: it goes once the click
    // is over.
    for (QAction* action : popAddService->actions()) {
        popAddService->removeAction(action);
        action->deleteLater();
    }
    for (const TServiceDefinition* service : Services.Missing(XML)) {
        QAction* action = popAddService->addAction(FromBytes(service->Name));
        action->setToolTip(FromBytes(service->Description));
        const std::string name = service->Name;
        connect(action, &QAction::triggered, this, [this, name] { Guarded([&] { AddServiceClick(name); }); });
    }
    popAddService->setEnabled(!popAddService->isEmpty());
    ShowRemoveServiceEntry();
}

void TfrmMain::ShowRemoveServiceEntry()
{
    const bool current = FTranslator() != nullptr;
    actRemoveService->setVisible(current);
    if (current)
        actRemoveService->setText(QString::fromUtf8(RemoveServiceCaption).arg(FromBytes(SelectedTranslator())));
}

void TfrmMain::AddServiceClick(const std::string& Name)
{
    const TServiceDefinition* service = Services.Find(Name);
    if (!service)
        return;
    const auto askKey = [this](const std::string& Prompt, std::string& Key) { return FDialogs.AskText(Prompt, Key); };
    if (AddServiceAskingKey(XML, *service, askKey))
        ServicesChanged();
}

void TfrmMain::actRemoveServiceExecute()
{
    TSimpleXmlElem* current = FTranslator();
    if (!current)
        return;
    const QString question = QString::fromUtf8(RemoveServiceQuestion).arg(FromBytes(SelectedTranslator()));
    if (!FDialogs.Confirm(ToBytes(question)))
        return;
    if (RemoveService(XML, current))
        ServicesChanged();
}

void TfrmMain::ServicesChanged()
{
    Selection.RebuildTranslatorCatalogue(&XML);
    BuildServiceMenus();
    ShowSelectionOnToolBar();
    tbSelectTranslator->setDown(false);
    UpdateCaption();
    // Written at once: a key typed in must not wait for Exit, which a log-off never reaches.
    SaveConfig(XML, ConfigWriteName);
}

void TfrmMain::CheckStartupRegistration()
{
    Startup.CheckStartupRegistration(FDialogs, ProgramPath());
}

void TfrmMain::RestoreStayOnTop()
{
    // Without a stored value the window keeps the stay-on-top style it was created with.
    if (const std::optional<bool> onTop = Startup.Settings().ReadStayOnTop()) {
        actStayOnTop->setChecked(*onTop);
        ApplyStayOnTop();
    }
}

void TfrmMain::ApplyStayOnTop()
{
    const bool onTop = actStayOnTop->isChecked();
    ApplyStayOnTopHint(this, onTop);
    Startup.Settings().WriteStayOnTop(onTop);
}

void TfrmMain::ShowSelectionOnToolBar()
{
    SetButtonCaption(tbSelectTranslator, FromBytes(SelectedTranslator()));
    SetButtonCaption(xtbTranslate, FromBytes(SelectedLanguage()));
}

void TfrmMain::UpdateCaption()
{
    QString translator = tbSelectTranslator->text();
    translator.replace(QLatin1Char('&'), QLatin1Char(' '));
    setWindowTitle(QString::fromUtf8(CaptionPrefix) + translator + QStringLiteral(" [") +
                   FromBytes(SelectedLanguage()) + QStringLiteral("]"));
}

void TfrmMain::AddHistoryEntry()
{
    AddHistoryEntry(SelectedTranslator(), SelectedLanguage());
}

void TfrmMain::AddHistoryEntry(const std::string& Translator, const std::string& Language)
{
    if (FQuery.empty())
        return;
    FHistory.push_back({Translator, Language, std::string(), FQuery, FResult});
    FHistoryIndex = static_cast<int32_t>(FHistory.size()) - 1;
}

void TfrmMain::ShowHistoryEntry(int N)
{
    if (N < 0 || static_cast<std::size_t>(N) >= FHistory.size())
        return;
    const TTranslation& entry = FHistory[static_cast<std::size_t>(N)];
    SelectTranslatorByName(entry.Translator);
    memText->setPlainText(FromBytes(entry.Query));
    ShowResultPage(AnswerFileName, entry.Result, Selection.FCharset, Selection.FTranslatorName);
}

std::string TfrmMain::SelectedTranslator() const
{
    return Selection.SelectedTranslator();
}

std::string TfrmMain::SelectedLanguage() const
{
    return Selection.SelectedLanguage();
}

void TfrmMain::SelectTranslatorByIndex(int N)
{
    Selection.SelectTranslatorByIndex(N);
}

void TfrmMain::SelectTranslatorByName(const std::string& Name)
{
    Selection.SelectTranslatorByName(Name);
}

void TfrmMain::TranslatorMenuClick(int MenuIndex)
{
    Selection.TranslatorMenuClick(MenuIndex);
}

void TfrmMain::LangPairClick(int MenuIndex)
{
    if (!Selection.LangPairClick(MenuIndex))
        return;
    SetButtonCaption(xtbTranslate, FromBytes(SelectedLanguage()));
    RequestTranslation(FTranslator(), MemoText(), false);
    actTranslate->setChecked(false);
    xtbTranslate->setToolTip(FromBytes(Selection.popLanguages.Caption(MenuIndex)));
}

TPairCodes TfrmMain::RequestTranslation(TSimpleXmlElem* Translator, const std::string& Text, bool Reverse,
                                        TRequestOrigin Origin, std::uint32_t ReplaceTarget, int PairPosition)
{
    // Without a current translator there is nothing to compose: send nothing, change nothing.
    if (!Translator)
        return {};
    const bool current = PairPosition < 0;
    const int position = current ? Selection.popLanguages.CheckedIndex() : PairPosition;
    const std::string language = current ? SelectedLanguage() : TTranslatorSelection::PairLanguage(Translator, position);
    const std::string pair = current ? Selection.SelectedPair() : TTranslatorSelection::PairCode(Translator, position);
    TServiceRequest request;
    try {
        request = ComposeServiceRequest(Translator, language, pair, Text, Reverse);
    } catch (const TServiceRequestError& Error) {
        // Nothing is sent, and nothing of the visible state changes but the report.
        ReportRequestError(Error.what(), {}, Origin);
        return {};
    }
    FQuery = TrimControl(Text);
    FRequestNote.clear();
    const TPairCodes codes = SplitPairCodes(pair, GetChildValue(Translator, KeyLSep));
    FResultLanguage = Reverse ? codes.From : codes.To;
    tbLookUp->setEnabled(false);
    ApplyServiceRequest(*Grabber, request, GrabberAgent);
    TrayIcon->SetIconIndex(0);
    TrayIcon->SetAnimated(true);
    Grabber->Download(FSentRequests.Add({AnswerWayOf(Translator), SelectedTranslator(), language,
                                         GetChildValue(Translator, KeyMissingPair), PairPackage(Translator, position),
                                         Origin, ReplaceTarget}));
    return Reverse ? TPairCodes{codes.To, codes.From} : codes;
}

bool TfrmMain::AnalyseAnswer(const TSentRequest& Request, const std::string& FileName, int StatusCode,
                             const std::string& ReasonPhrase)
{
    return ShowAnswer(Request, FileName, ReadAnswerFile(Request.Way, FileName, StatusCode, ReasonPhrase));
}

bool TfrmMain::ShowAnswer(const TSentRequest& Request, const std::string& FileName, const TAnswerAnalysis& Answer)
{
    if (Answer.Refused) {
        // A local engine's refusal of a pair whose package is missing says which one to install.
        const std::string package = MissingPairPackage(Request.MissingPair, Request.Package, Answer.Error);
        ReportRequestError(Answer.Error, package.empty() ? std::string() : MissingPackageStatusText(Answer.Error, package),
                           Request.Origin);
        return false;
    }
    FResult = Answer.Html;
    // A JSON text is what Copy and Look Up take; a page's result is taken as its bytes.
    FResultText = Request.Way.Json ? std::optional<std::string>(Answer.Text) : std::nullopt;
    if (Answer.KeyFound)
        tbLookUp->setEnabled(true);
    ShowResultPage(FileName, FResult, Request.Way.Charset, Request.Way.ServiceName);
    AddHistoryEntry(Request.Translator, Request.Language);
    if (Request.Origin == TRequestOrigin::Replace)
        ReplaceWithTranslation(Request, Answer.Text);
    // A pop-up the user closed meanwhile stays closed; the result is in the window all the same.
    if (Request.Origin == TRequestOrigin::Popup && PopupShown()) {
        if (Answer.Text.empty())
            Popup->ShowMessage(QString::fromUtf8(NoTranslationText));
        else
            Popup->ShowTranslation(FromBytes(Answer.Text));
    }
    return true;
}

void TfrmMain::ShowResultPage(const std::string& FileName, const std::string& Result, const std::string& Charset,
                              const std::string& TranslatorName)
{
    SaveTextFile(ResultPageText(Result, Charset, TranslatorName), FileName);
    const QUrl url(FromBytes(FileNameToUrl(FileName)));
    // The address is the same every time; reload so the pane shows the file's new content.
    if (DefaultWWW->source() == url)
        DefaultWWW->reload();
    else
        DefaultWWW->setSource(url);
}

void TfrmMain::ShowWindow()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::PutAway()
{
    FitToTray();
    if (SystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void TfrmMain::FitToTray()
{
    const bool tray = SystemTrayAvailable();
    ApplyWindowFlags(this, (windowFlags() & ~Qt::WindowType_Mask) | WindowKind(tray));
    TTrayIcon::TTrayVisibilities visibility = TrayIcon->Visibility();
    visibility.setFlag(TTrayIcon::tvAutoHide, tray);
    if (visibility != TrayIcon->Visibility())
        TrayIcon->SetVisibility(visibility);
}

bool TfrmMain::AnotherStartRequest()
{
    Guarded([this] { ShowWindow(); });
    return isVisible() && !isMinimized();
}

void TfrmMain::ShowIfHidden()
{
    if (!isVisible())
        ShowWindow();
}

void TfrmMain::actTranslateExecute()
{
    ShowIfHidden();
    RequestTranslation(FTranslator(), MemoText(), false);
}

void TfrmMain::actClipboardExecute()
{
    ShowIfHidden();
    RequestTranslation(FTranslator(), ToBytes(QApplication::clipboard()->text()), false);
}

void TfrmMain::actTranslateSelectionExecute()
{
    const QString text = TDesktopSelection::Text();
    if (text.isEmpty()) {
        SayToGesture(NothingSelectedText);
        return;
    }
    TranslateGestureText(ToBytes(text));
}

bool TfrmMain::ResultInPopup()
{
    return Startup.Settings().ReadResultInPopup();
}

void TfrmMain::TranslateGestureText(const std::string& Text)
{
    if (ResultInPopup())
        TranslateInPopup(Text, GestureDirection(Text));
    else
        TranslateText(Text);
}

TDirectionChoice TfrmMain::GestureDirection(const std::string& Text)
{
    const int current = Selection.popLanguages.CheckedIndex();
    TDirectionChoice choice = Direction.Choose(FTranslator(), current, Text, UserLanguage());
    // The current pair goes as the window sends it.
    if (choice.Position == current)
        choice.Position = -1;
    return choice;
}

void TfrmMain::TranslateInPopup(const std::string& Text, const TDirectionChoice& Choice)
{
    const QString source = FromBytes(TrimControl(Text));
    if (!FTranslator()) {
        Popup->ShowAtPointer(source, QString(), QString::fromUtf8(NoServiceText));
        return;
    }
    Popup->ShowTranslating(source, FromBytes(PopupFooter(Choice.Reverse, Choice.Note)));
    FPopupLanguages = RequestTranslation(FTranslator(), Text, Choice.Reverse, TRequestOrigin::Popup, 0, Choice.Position);
    AddRequestNote(Choice.Note);
}

void TfrmMain::actReplaceSelectionExecute()
{
    const QString text = TSelectionReplacer::SelectedText();
    if (text.isEmpty()) {
        SayInPopup(NothingSelectedText);
        return;
    }
    if (!FTranslator()) {
        Popup->ShowAtPointer(text, QString(), QString::fromUtf8(NoServiceText));
        return;
    }
    // The pop-up of an earlier gesture holds the keyboard: the paste must not go to it.
    if (PopupShown())
        Popup->hide();
    // The window to paste into is the one the user worked in when asking, not the one that has
    // the focus when the answer comes.
    RequestTranslation(FTranslator(), ToBytes(text), false, TRequestOrigin::Replace, TSelectionReplacer::FocusedWindow());
}

void TfrmMain::ReplaceWithTranslation(const TSentRequest& Request, const std::string& Translation)
{
    if (Translation.empty()) {
        SayInPopup(NoTranslationText);
        return;
    }
    Replacer->Replace(FromBytes(Translation), Request.ReplaceTarget);
}

void TfrmMain::ReplaceDone(TSelectionReplacer::TOutcome Outcome)
{
    const char* message = Outcome == TSelectionReplacer::roFocusMoved      ? FocusMovedText
                          : Outcome == TSelectionReplacer::roClipboardOnly ? OnClipboardText
                                                                           : nullptr;
    if (message)
        SayInPopup(message);
}

void TfrmMain::SayToGesture(const std::string& Text)
{
    if (ResultInPopup()) {
        SayInPopup(Text);
        return;
    }
    // Shown, so that the word reaches a user who pressed the key with the window away.
    ShowIfHidden();
    SetStatusText(Text);
}

std::string TfrmMain::PopupFooter(bool Reverse, const std::string& Detected) const
{
    const int pair = Selection.popLanguages.CheckedIndex();
    std::string footer = SelectedTranslator();
    // The way the text's language chose, where it chose one, in place of the current pair.
    if (!Detected.empty())
        return footer + " \xC2\xB7 " + Detected;
    if (Selection.popLanguages.IsValidIndex(pair))
        footer += " \xC2\xB7 " + TTranslatorSelection::LabelOfCaption(Selection.popLanguages.Caption(pair));
    return Reverse ? footer + " (reversed)" : footer;
}

void TfrmMain::PopupReverse()
{
    TDirectionChoice reversed;
    reversed.Reverse = true;
    TranslateInPopup(ToBytes(Popup->Source()), reversed);
}

void TfrmMain::PopupOpenInWindow()
{
    // The result is in the pane already: the answer went there too.
    memText->setPlainText(Popup->Source());
    ShowWindow();
}

void TfrmMain::TranslateText(const std::string& Text)
{
    memText->setPlainText(FromBytes(Text));
    ShowIfHidden();
    const TDirectionChoice choice = GestureDirection(MemoText());
    RequestTranslation(FTranslator(), MemoText(), choice.Reverse, TRequestOrigin::Window, 0, choice.Position);
    AddRequestNote(choice.Note);
}

void TfrmMain::AddRequestNote(const std::string& Note)
{
    if (!Note.empty())
        FRequestNote += (FRequestNote.empty() ? "" : " ") + Note;
}

void TfrmMain::actReverseExecute()
{
    ShowIfHidden();
    RequestTranslation(FTranslator(), MemoText(), true);
}

void TfrmMain::actLookUpExecute()
{
    ShowIfHidden();
    RequestTranslation(FTranslator(), FResultText.value_or(FResult), true);
}

void TfrmMain::actTranslatorsExecute()
{
    // The translator menu opens from the drop-down arrow; the command itself does nothing.
}

void TfrmMain::actHideExecute()
{
    PutAway();
}

void TfrmMain::actShowExecute()
{
    ShowWindow();
}

void TfrmMain::actAboutExecute()
{
    if (!aboutForm && MakeAboutForm)
        aboutForm = MakeAboutForm();
    if (aboutForm)
        aboutForm->ShowAbout();
}

void TfrmMain::actExitExecute()
{
    ShowWindow();
    // Not quit(): that first asks every window to close, and this one only hides on close, so
    // the quit would now and then be refused.
    if (FDialogs.Confirm(ExitQuestion))
        QCoreApplication::exit(0);
    // Written whatever the answer; a failure still reaches the error box, and on Yes the
    // program still ends.
    SaveConfig(XML, ConfigWriteName);
}

void TfrmMain::actCopyExecute()
{
    QApplication::clipboard()->setText(DecodedResult());
}

QString TfrmMain::DecodedResult() const
{
    // A JSON answer is UTF-8 by definition.
    if (FResultText)
        return FromBytes(*FResultText);
    // The result keeps the bytes the service sent; read them in the service's own charset.
    QStringDecoder decoder(Selection.FCharset.c_str());
    const QByteArray bytes = QByteArray::fromStdString(FResult);
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
}

void TfrmMain::actSpeakTranslationExecute()
{
    Speak(HtmlReferencesToText(ToBytes(DecodedResult())), FResultLanguage);
}

void TfrmMain::actSpeakTextExecute()
{
    Speak(MemoText(), ReadingLanguageCode());
}

void TfrmMain::actSpeakSelectionExecute()
{
    if (Speech.Stop())
        return;
    const std::string text = ToBytes(TDesktopSelection::Text());
    // A desktop gesture: its words go where the gestures' words go.
    if (text.empty()) {
        SayToGesture(NothingSelectedText);
        return;
    }
    const TLanguage* language =
        Direction.SureLanguage(FTranslator(), Selection.popLanguages.CheckedIndex(), text, UserLanguage());
    const std::string said = Speech.Toggle(text, language ? language->Code() : ReadingLanguageCode());
    if (!said.empty())
        SayToGesture(said);
}

void TfrmMain::Speak(const std::string& Text, const std::string& Language, bool InPopup)
{
    const std::string said = Speech.Toggle(Text, Language);
    if (said.empty())
        return;
    if (InPopup)
        Popup->ShowNote(FromBytes(said));
    else
        SetStatusText(said);
}

void TfrmMain::DefaultWWWContextMenu(const QPoint& Position)
{
    std::unique_ptr<QMenu> menu(DefaultWWW->createStandardContextMenu(Position));
    menu->addSeparator();
    menu->addAction(actSpeakTranslation);
    menu->addAction(actSpeakText);
    menu->exec(DefaultWWW->viewport()->mapToGlobal(Position));
}

void TfrmMain::actRemoveFromStartUpExecute()
{
    ShowWindow();
    Startup.RemoveFromStartUp(FDialogs, ProgramPath());
}

void TfrmMain::actStayOnTopExecute()
{
    // The checkable action has already inverted its checked state.
    ApplyStayOnTop();
}

void TfrmMain::actTranslateScreenExecute()
{
    if (ScreenReader->Picking())
        return;
    // The window stays on top of everything: out of the way, so the text under it can be picked.
    FShownBeforeScreenPick = isVisible() && !isMinimized();
    if (FShownBeforeScreenPick)
        hide();
    ScreenReader->Start(ReadingLanguageCode());
}

std::string TfrmMain::ReadingLanguageCode() const
{
    const std::string lsep = FTranslator() ? GetChildValue(FTranslator(), KeyLSep) : std::string();
    return SplitPairCodes(Selection.SelectedPair(), lsep).From;
}

void TfrmMain::ScreenReaderReading()
{
    TrayIcon->SetIconIndex(0);
    TrayIcon->SetAnimated(true);
}

void TfrmMain::ScreenReaderRead(const TReadingResult& Result)
{
    TrayIcon->SetIconIndex(Result.Error.empty() ? 0 : 4);
    TrayIcon->SetAnimated(false);
    // Whatever came of it, the window the command put away comes back; without the pop-up a
    // hidden one shows too, so that the word reaches a user who pressed the key from another
    // program.
    const bool popup = ResultInPopup();
    if (!popup)
        ShowIfHidden();
    else if (FShownBeforeScreenPick)
        ShowWindow();
    if (!Result.Error.empty()) {
        if (!popup)
            throw std::runtime_error(Result.Error);
        SayToGesture(Result.Error);
        return;
    }
    if (Result.Text.empty()) {
        SayToGesture(NoTextFoundText);
        return;
    }
    TranslateGestureText(Result.Text);
    if (!Result.Hint.empty()) {
        AddRequestNote(Result.Hint);
        SetStatusText(Result.Hint);
    }
}

void TfrmMain::ScreenReaderCancelled()
{
    if (FShownBeforeScreenPick)
        ShowWindow();
}

void TfrmMain::ScreenReaderRefused()
{
    SayToGesture(ScreenRefusedText);
}

void TfrmMain::FormShow()
{
    pnlBanner->hide();
}

void TfrmMain::TrayIconClick()
{
    ShowWindow();
}

bool TfrmMain::memTextKeyPress(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        actTranslate->trigger();
        return true;
    }
    if (Key == Qt::Key_Escape) {
        actHideExecute();
        return true;
    }
    return false;
}

void TfrmMain::memTextKeyDown(int Key)
{
    if (Key == Qt::Key_Up) {
        FHistoryIndex = HistoryIndexUp(FHistoryIndex);
        ShowHistoryEntry(FHistoryIndex);
    } else if (Key == Qt::Key_Down) {
        FHistoryIndex = HistoryIndexDown(FHistoryIndex, FHistory.size());
        ShowHistoryEntry(FHistoryIndex);
    }
}

std::string TfrmMain::MemoText() const
{
    // All lines of the field, joined by CR LF.
    return ToBytes(memText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

std::string TfrmMain::StatusText() const
{
    return ToBytes(sbText->text());
}

void TfrmMain::SetStatusText(const std::string& Text)
{
    sbText->setText(FromBytes(Text));
}

void TfrmMain::EndSession()
{
    FormPlace1->SetRemember(false);
    QCoreApplication::exit(0);
}

void TfrmMain::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    Guarded([this] { FormShow(); });
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    // FormCloseQuery: every close request only puts the window away; the program keeps running.
    Event->ignore();
    Guarded([this] { PutAway(); });
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != memText)
        return QMainWindow::eventFilter(Watched, Event);
    if (Event->type() == QEvent::ShortcutOverride) {
        // Enter and Esc belong to the field while it has the focus, so that one press runs its
        // command once, here, and not a second time as the command's shortcut.
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            Event->accept();
            return true;
        }
        return false;
    }
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        bool consumed = false;
        Guarded([&] { memTextKeyDown(key); });
        Guarded([&] { consumed = memTextKeyPress(key); });
        // Enter never reaches the field, not even when its command failed.
        return consumed || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    return false;
}
