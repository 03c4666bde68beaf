#pragma once

#include "ConfigLookups.h"
#include "ErrorGuard.h"
#include "MadeOnFirstUse.h"
#include "MultiHttpGrabber.h"
#include "ResultPopup.h"
#include "SelectionReplacer.h"
#include "SentRequests.h"
#include "ServiceCatalogue.h"
#include "Speech.h"
#include "SimpleXml.h"
#include "StartupRegistration.h"
#include "TextDirection.h"
#include "Translation.h"
#include "TranslatorSelection.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTextBrowser;
class QToolBar;
class QToolButton;
class TDialogs;
class TMessageBoxDialogs;
class TTrayIcon;
class TFormMagnet;
class TFormPlace;
class TBannerLoader;
class TaboutForm;
class TGlobalShortcuts;
class TScreenAreaReader;
struct TReadingResult;

// The main window: owns every component and all program state, and wires events to the layers
// that hold the logic. Its components are public, like the fields of a form, so the tests can
// drive the real window.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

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
    // Made at the first request, which loads the transfer library with it.
    TMadeOnFirstUse<TMultiHttpGrabber> Grabber{[this] { return MakeGrabber(); }};
    TFormMagnet* FormMagnet1 = nullptr;
    TFormPlace* FormPlace1 = nullptr;
    // Adware, tmrBannerLoad and FBannerBusy; nothing starts it.
    TBannerLoader* Banner = nullptr;
    // The about box, reused for every showing. While it is not set, the first About makes it
    // with MakeAboutForm: most runs never show it, so the start does not pay for building it.
    TaboutForm* aboutForm = nullptr;
    std::function<TaboutForm*()> MakeAboutForm;
    // AskStartup, StayOnTop and the start-with-logon entry.
    TStartupRegistration Startup;
    // The keys that work in every program (TranslateSelectionKey, ...).
    TGlobalShortcuts* GlobalKeys = nullptr;
    // The frozen screen, the area picked on it and its reading.
    TScreenAreaReader* ScreenReader = nullptr;
    // The language of the gestures' texts and the way they go; detection loads at its first use.
    TGestureDirection Direction;
    // Reading text aloud; the speech engine loads at the first command.
    TSpeech Speech;
    // The translation of a desktop gesture, next to the pointer; made at the first gesture.
    TMadeOnFirstUse<TResultPopup> Popup{[this] { return MakePopup(); }};
    // Pastes a translation back where the selection was.
    TSelectionReplacer* Replacer = nullptr;

    // State
    std::string FQuery;
    std::string FResult;
    // The plain text of FResult when it came the JSON way (where FResult is HTML made from it):
    // what Copy and Look Up take. Empty after a page result.
    std::optional<std::string> FResultText;
    std::vector<TTranslation> FHistory;
    // The requests whose answers are still to come, each with the way of its own service.
    TSentRequests FSentRequests;
    int32_t FHistoryIndex = 0;
    // Notes on a request that the status line shows once its translation is done: the detected
    // direction, the language the screen reading fell back to.
    std::string FRequestNote;
    // The language the last request translated into (its pair's target, or source when reversed):
    // the voice of Speak Translation.
    std::string FResultLanguage;
    // The languages of the pop-up's text and translation, for its speak buttons.
    TPairCodes FPopupLanguages;
    // The window was shown when an area was asked for, and is hidden while it is picked.
    bool FShownBeforeScreenPick = false;

    // Start-up
    void InitializeWindow();
    bool LoadConfig(const std::string& FileName);
    void BuildTranslatorCatalogue();
    void CheckStartupRegistration();
    void RestoreStayOnTop();
    void ApplyStayOnTop();

    // Caption, history
    // The captions of tbSelectTranslator and xtbTranslate: the selected translator and pair.
    void ShowSelectionOnToolBar();
    void UpdateCaption();
    void AddHistoryEntry();
    // The entry of an answer to a request sent with this translator and pair.
    void AddHistoryEntry(const std::string& Translator, const std::string& Language);
    void ShowHistoryEntry(int N);

    // Selection
    std::string SelectedTranslator() const;
    std::string SelectedLanguage() const;
    void SelectTranslatorByIndex(int N);
    void SelectTranslatorByName(const std::string& Name);
    void TranslatorMenuClick(int MenuIndex);
    void LangPairClick(int MenuIndex);
    // Adding and removing services
    // Refills "Add a service" and the removal entry from the document and the current service.
    void BuildServiceMenus();
    // "Remove <current service>...", hidden while no service is current.
    void ShowRemoveServiceEntry();
    void AddServiceClick(const std::string& Name);
    void actRemoveServiceExecute();
    TSimpleXmlElem* FTranslator() const { return Selection.FTranslator; }

    // Translation
    // Origin: where the outcome goes (the pane; the pop-up; pasted back), ReplaceTarget the window
    // a replace pastes into, PairPosition the translator's pair to use for this request only (-1
    // for the current one).
    // Returns the request's languages, from and to; both empty when nothing was sent.
    TPairCodes RequestTranslation(TSimpleXmlElem* Translator, const std::string& Text, bool Reverse,
                                  TRequestOrigin Origin = TRequestOrigin::Window, std::uint32_t ReplaceTarget = 0,
                                  int PairPosition = -1);
    // Reads the answer in FileName the way of the service it was sent to, and shows it (or its
    // refusal). Returns false when the answer held no translation; that has been reported then,
    // and the previous result stays. The status code and reason are the download's.
    bool AnalyseAnswer(const TSentRequest& Request, const std::string& FileName, int StatusCode = 0,
                       const std::string& ReasonPhrase = {});
    bool ShowAnswer(const TSentRequest& Request, const std::string& FileName, const TAnswerAnalysis& Answer);
    // A failed request: "Error: " + Error in the status line (or Status, when given), tray
    // frame 4, and the error box, or for a desktop gesture the error in the pop-up.
    void ReportRequestError(const std::string& Error, const std::string& Status = {},
                            TRequestOrigin Origin = TRequestOrigin::Window);
    // A replace's translation, pasted where the selection was, or said where it went instead.
    void ReplaceWithTranslation(const TSentRequest& Request, const std::string& Translation);
    // What the pop-up says when the translation could not be pasted.
    void ReplaceDone(TSelectionReplacer::TOutcome Outcome);
    // Grabber events
    void GrabberResolvedName(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                             const std::string& Name);
    void GrabberConnectingToServer(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url);
    void GrabberProgress(TMultiHttpGrabber* Sender, int32_t UserData, int32_t Position, int32_t TotalSize,
                         const std::string& Url, bool& Continue);
    void GrabberError(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url,
                      const std::string& Error);
    void GrabberDoneFile(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& FileName,
                         int32_t FileSize, const std::string& Url);
    // An answer without a body: an error of the request, whatever the service.
    void GrabberEmptyAnswer(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url);
    void GrabberClosedConnection(TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Url);
    void ShowResultPage(const std::string& FileName, const std::string& Result,
                        const std::string& Charset, const std::string& TranslatorName);

    // Command handlers
    void actTranslateExecute();
    void actClipboardExecute();
    void actReverseExecute();
    void actLookUpExecute();
    void actTranslatorsExecute();
    void actHideExecute();
    void actShowExecute();
    void actAboutExecute();
    void actExitExecute();
    void actCopyExecute();
    void actRemoveFromStartUpExecute();
    void actStayOnTopExecute();
    void actTranslateSelectionExecute();
    void actReplaceSelectionExecute();

    // Puts Text into memText and translates it as Enter does, the way its language chooses.
    void TranslateText(const std::string& Text);
    void AddRequestNote(const std::string& Note);
    // Whether the desktop gestures (the selection, the screen area) show their result in the
    // pop-up rather than in the window.
    bool ResultInPopup();
    // A desktop gesture's text: translated into the pop-up at the pointer, or, with the pop-up
    // turned off, in the window as TranslateText does.
    void TranslateGestureText(const std::string& Text);
    // Shows the pop-up for Text and sends it the way Choice says.
    void TranslateInPopup(const std::string& Text, const TDirectionChoice& Choice);
    // The way a gesture's text goes, from its language.
    TDirectionChoice GestureDirection(const std::string& Text);
    // A word for the user of a desktop gesture where its result would have gone.
    void SayToGesture(const std::string& Text);
    // The pop-up's buttons.
    void PopupReverse();
    void PopupOpenInWindow();
    void actTranslateScreenExecute();
    void actSpeakTranslationExecute();
    void actSpeakTextExecute();
    void actSpeakSelectionExecute();
    // Speaks Text in Language, or stops speaking; what cannot be done goes to the status line,
    // or to the pop-up for its own buttons.
    void Speak(const std::string& Text, const std::string& Language, bool InPopup = false);
    // The result pane's context menu: the pane's own entries and the speaking commands.
    void DefaultWWWContextMenu(const QPoint& Position);

    // Event handlers
    void FormShow();
    void TrayIconClick();
    // Returns true when the key has been consumed.
    bool memTextKeyPress(int Key);
    void memTextKeyDown(int Key);
    // Screen reader events
    void ScreenReaderReading();
    void ScreenReaderRead(const TReadingResult& Result);
    void ScreenReaderRefused();
    void ScreenReaderCancelled();

    // The ISO code of the language the current pair translates from.
    std::string ReadingLanguageCode() const;

    // FResult as the user reads it: decoded in the service's charset (UTF-8 for a JSON answer).
    QString DecodedResult() const;

    // The text of memText as bytes, lines joined by CR LF.
    std::string MemoText() const;

    // The status line's one text.
    std::string StatusText() const;
    void SetStatusText(const std::string& Text);

    // Shows the window and brings it to the front.
    void ShowWindow();
    // Every way of hiding the window: behind the tray icon, or, on a desktop without a
    // notification area, minimised to its task-bar entry, since a hidden window could not be
    // found again there.
    void PutAway();
    // Another start of the program asked for this window; returns whether it is shown now.
    bool AnotherStartRequest();

    // Whether the desktop has a notification area; asked at start-up and at every PutAway, as a
    // tray host may start after the program. Tests may answer it themselves.
    static std::function<bool()> TrayProbe;
    static bool SystemTrayAvailable();
    // The translating commands show a hidden window before they send.
    void ShowIfHidden();

    const TErrorGuard& Guard() const { return FGuard; }

    // Ends the program at once at log-off, shut-down or a termination signal: no question,
    // nothing written.
    void EndSession();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateActions();
    void CreateControls();
    void CreateMenus();
    void WireSelection();
    void CreateTrayIcon();
    // The window's kind and the tray icon's auto-hide follow whether there is a notification
    // area: a tool window hidden with the tray, or a normal window with a task-bar entry.
    void FitToTray();
    std::unique_ptr<TMultiHttpGrabber> MakeGrabber();
    void CreateScreenReader();
    std::unique_ptr<TResultPopup> MakePopup();
    void CreateReplacer();
    // Whether the pop-up has been made and is on the screen.
    bool PopupShown();
    // Message, in place of a translation, in the pop-up at the pointer.
    void SayInPopup(const std::string& Message);
    // The pop-up's footer: the service and the pair, reversed or not; or the service and Detected,
    // the way a text's language chose ("Spanish to English (detected)").
    std::string PopupFooter(bool Reverse, const std::string& Detected = {}) const;
    // Binds the global keys from the settings; a key that cannot be had is said once, in the
    // status line and the tray icon's tooltip.
    void BindGlobalKeys();
    // Keeps the radio entries of a QMenu in step with its model; they go in front of Tail, or
    // at the end when Tail is null.
    void MirrorMenu(QMenu* Menu, QAction* Tail, const TRadioMenu& Model, TRadioMenuChange Change, int Index,
                    void (TfrmMain::*Click)(int));
    // After the document's services changed: the catalogue, the menus, the tool bar, the caption,
    // and the file, written at once.
    void ServicesChanged();
    QAction* MakeAction(const char* Caption, const char* Hint, const QList<QKeySequence>& Keys,
                        int ImageIndex, void (TfrmMain::*Handler)());
    QToolButton* MakeButton(QAction* Action, bool HandCursor = true);
    // Runs Fn through the error guard; every Qt-facing entry point goes through here.
    void Guarded(const std::function<void()>& Fn) { FGuard.Run(Fn); }

    std::unique_ptr<TMessageBoxDialogs> FOwnDialogs;
    TDialogs& FDialogs;
    TErrorGuard FGuard;
};
