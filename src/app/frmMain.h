#pragma once

#include "ErrorGuard.h"
#include "GestureHost.h"
#include "GuardHook.h"
#include "RequestListener.h"
#include "ServiceCatalogue.h"
#include "Speech.h"
#include "SimpleXml.h"
#include "StartupRegistration.h"
#include "TranslationRequests.h"
#include "TranslatorSelection.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction; class QFrame; class QLabel; class QMenu; class QPlainTextEdit; class QStatusBar;
class QTextBrowser; class QToolBar; class QToolButton;
class TDialogs; class TMessageBoxDialogs; class TTrayIcon; class TFormMagnet; class TFormPlace;
class TBannerLoader; class TaboutForm; class TGlobalShortcuts;
class TDesktopGestures; class TPopupPresenter; class TTrayActivity;
class TPhrasebookSide; class TPreferencesCommand; class TWindowDictionary;

// The main window: owns every component and all program state, and wires events to the layers
// that hold the logic: a request's life to Requests, the pop-up to Presenter, the desktop
// gestures to Gestures. Its components are public, like the fields of a form, so the tests can
// drive the real window.
class TfrmMain : public QMainWindow, public TRequestListener, public TGestureHost
{
    Q_OBJECT

    // First, so that everything below may report through the guard.
    std::unique_ptr<TMessageBoxDialogs> FOwnDialogs;
    TDialogs& FDialogs;
    TErrorGuard FGuard;

public:
    // Dialogs answers the questions and shows the error boxes (the real boxes when null).
    explicit TfrmMain(TDialogs* Dialogs = nullptr, QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // Commands
    QAction* actTranslate = nullptr;
    QAction* actClipboard = nullptr;
    QAction* actReverse = nullptr;
    QAction* actLookUp = nullptr;
    QAction* actTranslators = nullptr;
    QAction* actHide = nullptr;
    QAction* actShow = nullptr;
    QAction* actAbout = nullptr;
    QAction* actExit = nullptr;
    QAction* actCopy = nullptr;
    QAction* actRemoveFromStartUp = nullptr;
    QAction* actStayOnTop = nullptr;
    QAction* actTranslateSelection = nullptr;
    QAction* actTranslateScreen = nullptr;
    QAction* actSpeakTranslation = nullptr;
    QAction* actSpeakText = nullptr;
    QAction* actSpeakSelection = nullptr;
    QAction* actReplaceSelection = nullptr;
    QAction* actPreferences = nullptr;
    std::vector<QAction*> ActionList1;

    // Controls
    QToolBar* ToolBar1 = nullptr;
    QToolButton* xtbTranslate = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton7 = nullptr;
    QToolButton* tbLookUp = nullptr;
    QToolButton* tbSelectTranslator = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memText = nullptr;
    QTextBrowser* DefaultWWW = nullptr;
    QFrame* pnlBanner = nullptr;
    QLabel* imgBanner = nullptr;
    QStatusBar* sb = nullptr;
    QLabel* sbText = nullptr;

    // Menus and images
    QMenu* PopupMenu1 = nullptr;
    QMenu* popLanguages = nullptr;
    QMenu* popTranslators = nullptr;
    // The tail of popTranslators, below its services: a separator, the services of the catalogue
    // the document does not hold yet, and the removal of the current service.
    QAction* ServicesSeparator = nullptr;
    QMenu* popAddService = nullptr;
    QAction* actRemoveService = nullptr;
    std::vector<QIcon> ImageList1;
    std::vector<QIcon> ImageList2;

    // Components
    TSimpleXml XML;
    // LIST, popTranslators' and popLanguages' models, FTranslator, FTranslatorName, FCharset.
    TTranslatorSelection Selection;
    // The ready service definitions the program carries.
    TServiceCatalogue Services;
    TTrayIcon* TrayIcon = nullptr;
    TFormMagnet* FormMagnet1 = nullptr;
    TFormPlace* FormPlace1 = nullptr;
    // Adware, tmrBannerLoad and FBannerBusy; nothing starts it.
    TBannerLoader* Banner = nullptr;
    // The about box, reused for every showing. While it is not set, the first About makes it
    // with MakeAboutForm: most runs never show it, so the start does not pay for building it.
    TaboutForm* aboutForm = nullptr;
    std::function<TaboutForm*()> MakeAboutForm;
    // AskStartup, StayOnTop and the start-with-logon entry; the one settings object.
    TStartupRegistration Startup;
    // The keys that work in every program (TranslateSelectionKey, ...).
    TGlobalShortcuts* GlobalKeys = nullptr;
    // Reading text aloud; the speech engine loads at the first command.
    TSpeech Speech;
    // Save to Phrasebook, the Phrasebook window, the kept history; before Requests, which takes it.
    std::unique_ptr<TPhrasebookSide> Phrasebook;
    // Every request's life, the history and the newest result (FQuery, FResult, FHistory).
    TTranslationRequests Requests;
    // The tray's picture: busy, idle, failed.
    std::unique_ptr<TTrayActivity> Activity;
    // The pop-up at the pointer; made at the first gesture.
    std::unique_ptr<TPopupPresenter> Presenter;
    // The selection key, replace, screen reading, Speak Selection, --translate.
    std::unique_ptr<TDesktopGestures> Gestures;
    std::unique_ptr<TPreferencesCommand> Preferences; // made at its first opening
    // The entries below a one-word translation, and the cross references' links.
    std::unique_ptr<TWindowDictionary> Dictionary;
    // A streamed answer growing in the pane; Translate is Stop meanwhile.
    std::unique_ptr<class TStreamedResultView> StreamView;
    void InitializeWindow();
    bool LoadConfig(const std::string& FileName);
    void CheckStartupRegistration();
    void RestoreStayOnTop();
    void ApplyStayOnTop();
    // The captions of tbSelectTranslator and xtbTranslate: the selected translator and pair.
    void ShowSelectionOnToolBar();
    void UpdateCaption();
    void ShowHistoryEntry(int N);
    std::string SelectedTranslator() const { return Selection.SelectedTranslator(); }
    std::string SelectedLanguage() const { return Selection.SelectedLanguage(); }
    void SelectTranslatorByName(const std::string& Name) { Selection.SelectTranslatorByName(Name); }
    void LangPairClick(int MenuIndex);
    // Refills "Add a service" and the removal entry from the document and the current service.
    void BuildServiceMenus();
    // "Remove <current service>...", hidden while no service is current.
    void ShowRemoveServiceEntry();
    void AddServiceClick(const std::string& Name);
    void actRemoveServiceExecute();
    TSimpleXmlElem* FTranslator() const { return Selection.FTranslator; }
    // Translation: the window's own requests, their outcome in the pane.
    void RequestTranslation(const std::string& Text, bool Reverse);
    void RequestSending(const TSentRequest& Request) override;
    void RequestStatus(const std::string& Text) override { SetStatusText(Text); }
    void RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer,
                         const std::string& FileName) override;
    void RequestFailed(const TSentRequest& Request, const std::string& Error, const std::string& Status) override;
    void RequestDone(const TSentRequest& Request, bool Answered) override;
    void ShowResultPage(const std::string& FileName, const std::string& Result, const std::string& Charset,
                        const std::string& TranslatorName);
    // Command handlers
    void actTranslateExecute();
    void actClipboardExecute();
    void actReverseExecute();
    void actLookUpExecute();
    void actHideExecute() { PutAway(); }
    void actShowExecute() { ShowWindow(); }
    void actAboutExecute();
    void actExitExecute();
    void actCopyExecute();
    void actRemoveFromStartUpExecute();
    void actStayOnTopExecute() { ApplyStayOnTop(); }
    void actSpeakTranslationExecute();
    void actSpeakTextExecute();
    // The result pane's context menu: the pane's own entries and the speaking commands.
    void DefaultWWWContextMenu(const QPoint& Position);
    // Returns true when the key has been consumed.
    bool memTextKeyPress(int Key);
    void memTextKeyDown(int Key);
    // The newest result as the user reads it, in the service's charset (UTF-8 for JSON).
    QString DecodedResult() const;
    // The text of memText as bytes, lines joined by CR LF.
    std::string MemoText() const;
    // The status line's one text.
    std::string StatusText() const;
    void SetStatusText(const std::string& Text) override;
    // Shows the window and brings it to the front.
    void ShowWindow() override;
    // Every way of hiding the window: behind the tray icon, or minimised where there is no
    // notification area (a hidden window could not be found again there).
    void PutAway();
    // Another start of the program asked for this window; returns whether it is shown now.
    bool AnotherStartRequest();
    // Whether the desktop has a notification area; asked at start-up and at every PutAway, as a
    // tray host may start after the program. Tests may answer it themselves.
    static std::function<bool()> TrayProbe;
    static bool SystemTrayAvailable();
    // The translating commands show a hidden window before they send.
    void ShowIfHidden() override;
    bool HideWindow() override;
    std::string InputText() const override { return MemoText(); }
    void SetInputText(const std::string& Text) override;
    const TErrorGuard& Guard() const { return FGuard; }
    // Ends the program at once at log-off, shut-down or a termination signal: no question,
    // nothing written.
    void EndSession();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The form (frmMainForm.cpp).
    void CreateImages();
    void CreateActions();
    void CreateControls();
    void CreateMenus();
    void WireSelection();
    void CreateTrayIcon();
    // The request object's listeners, in the order they hear a request end: the pane's own
    // (tray, pop-up, gestures, stream) before the window, whose box comes after them.
    void WireRequests();
    // The window's kind and the tray icon's auto-hide follow whether there is a notification
    // area: a tool window hidden with the tray, or a normal window with a task-bar entry.
    void FitToTray();
    // Binds the global keys; a key that cannot be had is said once (status line, tray tooltip).
    void BindGlobalKeys();
    // After the services changed: catalogue, menus, tool bar, caption, and the file at once.
    void ServicesChanged();
    QAction* MakeAction(const char* Caption, const char* Hint, const QList<QKeySequence>& Keys, int ImageIndex,
                        std::function<void()> Handler);
    QToolButton* MakeButton(QAction* Action, bool HandCursor = true);
    // A caption's "&" underlines its letter but adds no Alt shortcut of its own: Alt+X belongs
    // to Exit alone, and an ambiguous key would run neither.
    static void SetButtonCaption(QToolButton* Button, const QString& Caption);
    // Every Qt-facing entry point runs through the error guard.
    void Guarded(const std::function<void()>& Fn) { FGuard.Run(Fn); }
    TGuardHook::TGuard GuardHook() { return [this](const std::function<void()>& Fn) { Guarded(Fn); }; }
};
