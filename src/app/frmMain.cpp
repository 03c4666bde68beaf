#include "frmMain.h"

#include "AboutForm.h"
#include "AppTexts.h"
#include "BannerLoader.h"
#include "ConfigFile.h"
#include "DesktopGestures.h"
#include "FormMagnet.h"
#include "FormPlace.h"
#include "GlobalKeyBindings.h"
#include "GlobalShortcuts.h"
#include "JsonAnswer.h"
#include "MessageBoxDialogs.h"
#include "ModelChoice.h"
#include "PhrasebookSide.h"
#include "PopupPresenter.h"
#include "PreferencesCommand.h"
#include "StreamedResultView.h"
#include "ProgressTexts.h"
#include "QtDispatcher.h"
#include "WindowDictionary.h"
#include "QtText.h"
#include "RadioMenuMirror.h"
#include "ResultPage.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "SettingsStore.h"
#include "StayOnTopHint.h"
#include "TrayActivity.h"
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>


namespace {

std::string ProgramPath()
{
    return ToBytes(QCoreApplication::applicationFilePath());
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
      Phrasebook(std::make_unique<TPhrasebookSide>(*this, FDialogs)),
      Requests(Selection, AnswerFileName, [] { return std::make_shared<TQtDispatcher>(); }, GuardHook(),
               Phrasebook->TakeHistory())
{
    CreateImages();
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
    for (TRequestListener* listener : std::initializer_list<TRequestListener*>{
             Activity.get(), Presenter.get(), Gestures.get(), StreamView.get(), this, &Dictionary->UnderTranslation})
        Requests.Unlisten(*listener);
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
    StreamView = std::make_unique<TStreamedResultView>(Requests, GuardHook());
    StreamView->OnShow = [this](const TSentRequest& Request, const std::string& Html) {
        ShowResultPage(AnswerFileName, Html, Request.Way.Charset, Request.Way.ServiceName);
    };
    StreamView->OnStreaming = [this](bool Streaming) {
        Streaming ? SetButtonCaption(xtbTranslate, tr("Stop")) : ShowSelectionOnToolBar();
    };
    StreamView->OnStatus = [this](const std::string& Text) { SetStatusText(Text); };
    Requests.Listen(*StreamView);
    Requests.Listen(*this);
    // After the window: entries that came first are shown below the translation it has just shown.
    Dictionary = std::make_unique<TWindowDictionary>(*this, GuardHook());
    Requests.Listen(Dictionary->UnderTranslation);
    Phrasebook->Wire();
}

void TfrmMain::BindGlobalKeys()
{
    GlobalKeys = new TGlobalShortcuts(this);
    // Read once: a value that cannot be read is used as its default and said here, and the file
    // keeps it until the user presses OK in Preferences.
    const TSettings settings = TSettingsStore::Read();
    const std::string problem = ::BindGlobalKeys(*GlobalKeys, settings, ProgramGlobalKeys(
        actTranslateSelection, actTranslateScreen, actSpeakSelection, actReplaceSelection));
    if (!problem.empty())
        TrayIcon->SetHint(FromBytes(problem));
    const std::string unread = settings.ProblemText();
    const std::string said = unread + (unread.empty() || problem.empty() ? "" : " ") + problem;
    if (!said.empty())
        SetStatusText(said);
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
        MirrorRadioMenu(popTranslators, ServicesSeparator, Selection.popTranslators, Change, Index,
                        [this](int Chosen) { Guarded([&] { Selection.TranslatorMenuClick(Chosen); }); });
    };
    Selection.popLanguages.OnChange = [this](TRadioMenuChange Change, int Index) {
        MirrorRadioMenu(popLanguages, nullptr, Selection.popLanguages, Change, Index,
                        [this](int Pair) { Guarded([&] { LangPairClick(Pair); }); });
    };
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
    // A language model's server is asked for its models first: nothing is added without one.
    std::string model;
    if (!ChooseServiceModel(*service, FDialogs, model))
        return;
    const auto askKey = [this](const std::string& Prompt, std::string& Key) { return FDialogs.AskText(Prompt, Key); };
    if (TSimpleXmlElem* added = AddServiceAskingKey(XML, *service, askKey)) {
        SetServiceModel(added, model);
        ServicesChanged();
    }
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
    // While an answer to the window streams in, Translate is Stop.
    if (Requests.StopStreams(TRequestOrigin::Window))
        return;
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
