#include "frmMain.h"

#include "AboutForm.h"
#include "AppTexts.h"
#include "BannerLoader.h"
#include "ConfigFile.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DesktopGestures.h"
#include "FormMagnet.h"
#include "FormPlace.h"
#include "GlobalKeyBindings.h"
#include "GlobalShortcuts.h"
#include "JsonAnswer.h"
#include "MemoryHistory.h"
#include "MessageBoxDialogs.h"
#include "PopupPresenter.h"
#include "ProgressTexts.h"
#include "QtDispatcher.h"
#include "RequestComposition.h"
#include "ResultPage.h"
#include "ResultPopup.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "StayOnTopHint.h"
#include "TrayActivity.h"
#include "TrayIcon.h"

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
      FGuard(FDialogs),
      Requests(Selection, AnswerFileName, [] { return std::make_shared<TQtDispatcher>(); }, GuardHook(),
               std::make_unique<TMemoryHistory>())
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
    WireRequests();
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

TfrmMain::~TfrmMain()
{
    // The listeners go before the grabber: nothing it still reports may reach them.
    for (TRequestListener* listener : std::initializer_list<TRequestListener*>{Activity.get(), Presenter.get(), Gestures.get(), this})
        Requests.Unlisten(*listener);
}

QAction* TfrmMain::MakeAction(const char* Caption, const char* Hint, const QList<QKeySequence>& Keys,
                              int ImageIndex, void (TfrmMain::*Handler)())
{
    return MakeAction(Caption, Hint, Keys, ImageIndex, std::function<void()>([this, Handler] { (this->*Handler)(); }));
}

QAction* TfrmMain::MakeAction(const char* Caption, const char* Hint, const QList<QKeySequence>& Keys,
                              int ImageIndex, std::function<void()> Handler)
{
    auto* action = new QAction(QString::fromUtf8(Caption), this);
    if (Hint)
        action->setToolTip(QString::fromUtf8(Hint));
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    if (ImageIndex >= 0)
        action->setIcon(ImageList1[static_cast<std::size_t>(ImageIndex)]);
    action->setProperty("ImageIndex", ImageIndex);
    connect(action, &QAction::triggered, this, [this, Handler] {
        if (Handler)
            Guarded(Handler);
    });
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
                                // The translator menu opens from the drop-down arrow; the command
                                // itself does nothing.
                                std::function<void()>());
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
                                       [this] { Gestures->TranslateSelection(); });
    actReplaceSelection = MakeAction("Replace Selection with Translation",
                                     "Translate the text selected in any program and put the translation in its place.",
                                     {}, -1, [this] { Gestures->ReplaceSelection(); });
    actTranslateScreen = MakeAction("Translate Screen &Area...", "Read the text in an area of the screen and translate it.",
                                    {}, -1, [this] { Gestures->TranslateScreen(); });
    actSpeakTranslation = MakeAction("Speak Translation", "Read the translation aloud; again to stop.", {}, -1,
                                     &TfrmMain::actSpeakTranslationExecute);
    actSpeakText = MakeAction("Speak Text", "Read the input line aloud; again to stop.", {}, -1,
                              &TfrmMain::actSpeakTextExecute);
    actSpeakSelection = MakeAction("S&peak Selection", "Read the text selected in any program aloud; again to stop.",
                                   {}, -1, [this] { Gestures->SpeakSelection(); });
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
        Selection.BuildTranslatorCatalogue(&XML);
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

void TfrmMain::WireRequests()
{
    Activity = std::make_unique<TTrayActivity>(*TrayIcon, [this] { return Requests.Running(); });
    Presenter = std::make_unique<TPopupPresenter>(*this, Selection, Requests, Speech, GuardHook());
    Presenter->GlobalCommands = {actTranslateSelection, actReplaceSelection, actTranslateScreen, actSpeakSelection};
    Presenter->OnOpenInWindow = [this](const QString& Source) {
        // The result is in the pane already: the answer went there too.
        memText->setPlainText(Source);
        ShowWindow();
    };
    Gestures = std::make_unique<TDesktopGestures>(*this, Selection, Requests, *Presenter, *Activity, Speech,
                                                  Startup.Settings(), *this, GuardHook());
    Requests.Listen(*Activity);
    Requests.Listen(*Presenter);
    Requests.Listen(*Gestures);
    Requests.Listen(*this);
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

void TfrmMain::RequestTranslation(const std::string& Text, bool Reverse)
{
    TRequestAsk ask;
    ask.Text = Text;
    ask.Reverse = Reverse;
    Requests.Send(ask);
}

void TfrmMain::RequestSending(const TSentRequest&)
{
    tbLookUp->setEnabled(false);
}

void TfrmMain::RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string& FileName)
{
    // Every answer shows in the pane, a gesture's too: "Open in window" finds it there.
    if (Answer.KeyFound)
        tbLookUp->setEnabled(true);
    ShowResultPage(FileName, Requests.FResult, Request.Way.Charset, Request.Way.ServiceName);
}

void TfrmMain::RequestFailed(const TSentRequest& Request, const std::string& Error, const std::string& Status)
{
    SetStatusText(Status);
    // The user of a desktop gesture is working in another program: no box takes the focus away.
    if (Request.Origin == TRequestOrigin::Window)
        FGuard.ShowBox(ErrorCaption, ErrorBoxText(Error));
}

void TfrmMain::RequestDone(const TSentRequest& Request, bool Answered)
{
    if (!Answered)
        return;
    SetStatusText(DoneText);
    if (!Request.Note.empty())
        SetStatusText(Request.Note);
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
                   [this](int Index) { Selection.TranslatorMenuClick(Index); });
    };
    Selection.popLanguages.OnChange = [this](TRadioMenuChange Change, int Index) {
        MirrorMenu(popLanguages, nullptr, Selection.popLanguages, Change, Index,
                   [this](int Pair) { LangPairClick(Pair); });
    };
}

void TfrmMain::MirrorMenu(QMenu* Menu, QAction* Tail, const TRadioMenu& Model, TRadioMenuChange Change, int Index,
                          const std::function<void(int)>& Click)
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
        connect(action, &QAction::triggered, this, [this, Click, Index] { Guarded([&] { Click(Index); }); });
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

void TfrmMain::ShowHistoryEntry(int N)
{
    if (N < 0 || static_cast<std::size_t>(N) >= Requests.History().Count())
        return;
    const TTranslation entry = Requests.History().Entry(static_cast<std::size_t>(N));
    SelectTranslatorByName(entry.Translator);
    memText->setPlainText(FromBytes(entry.Query));
    ShowResultPage(AnswerFileName, entry.Result, Selection.FCharset, Selection.FTranslatorName);
}

void TfrmMain::LangPairClick(int MenuIndex)
{
    if (!Selection.LangPairClick(MenuIndex))
        return;
    SetButtonCaption(xtbTranslate, FromBytes(SelectedLanguage()));
    RequestTranslation(MemoText(), false);
    actTranslate->setChecked(false);
    xtbTranslate->setToolTip(FromBytes(Selection.popLanguages.Caption(MenuIndex)));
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

bool TfrmMain::HideWindow()
{
    const bool shown = isVisible() && !isMinimized();
    if (shown)
        hide();
    return shown;
}

void TfrmMain::SetInputText(const std::string& Text)
{
    memText->setPlainText(FromBytes(Text));
}

void TfrmMain::actTranslateExecute()
{
    ShowIfHidden();
    RequestTranslation(MemoText(), false);
}

void TfrmMain::actClipboardExecute()
{
    ShowIfHidden();
    RequestTranslation(ToBytes(QApplication::clipboard()->text()), false);
}

void TfrmMain::actReverseExecute()
{
    ShowIfHidden();
    RequestTranslation(MemoText(), true);
}

void TfrmMain::actLookUpExecute()
{
    ShowIfHidden();
    RequestTranslation(Requests.FResultText.value_or(Requests.FResult), true);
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
    return FromBytes(Requests.ResultAsText(Selection.FCharset));
}

void TfrmMain::actSpeakTranslationExecute()
{
    const std::string said = Speech.Toggle(HtmlReferencesToText(ToBytes(DecodedResult())), Requests.FResultLanguage);
    if (!said.empty())
        SetStatusText(said);
}

void TfrmMain::actSpeakTextExecute()
{
    const std::string said = Speech.Toggle(MemoText(), Selection.SelectedCodes().From);
    if (!said.empty())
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
        Requests.Recall.Up();
        ShowHistoryEntry(Requests.Recall.Index());
    } else if (Key == Qt::Key_Down) {
        Requests.Recall.Down();
        ShowHistoryEntry(Requests.Recall.Index());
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
    // FormShow
    Guarded([this] { pnlBanner->hide(); });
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
