/*
 * Connects the phrasebook store to the main window, the pop-up and the requests. RequestAnswered
 * remembers the newest answered request as an entry, and Ctrl+S saves that entry. RequestDone then
 * shows a pending history-store failure and the store's notice in the status line. Store failures
 * arrive as TPhrasebookError and become status text or a pop-up note. The Phrasebook window is
 * built through Window and MakeWindow the first time it is used.
 */
#include "PhrasebookSide.h"

#include "AppTexts.h"
#include "JsonAnswer.h"
#include "PhrasebookError.h"
#include "PhrasebookSettings.h"
#include "PopupPresenter.h"
#include "QtText.h"
#include "StayOnTopHint.h"
#include "StoredHistory.h"
#include "frmMain.h"
#include "frmPhrasebook.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

constexpr const char* SavedText = "Saved to the phrasebook.";
constexpr const char* NothingToSaveText = "There is no translation to save yet.";

} // namespace

// Store is declared before FOwnHistory, so it exists when the history is built on it. FHistory
// takes the raw pointer before any TakeHistory.
TPhrasebookSide::TPhrasebookSide(TfrmMain& Window, TDialogs& Dialogs)
    : Window([this] { return MakeWindow(); }), FMain(Window), FDialogs(Dialogs),
      FOwnHistory(std::make_unique<TStoredHistory>(Store)), FHistory(FOwnHistory.get())
{
    TPhrasebookSettings::Apply(*FHistory);
    // A store that fails does not stop the translation; the window says why after its own words.
    FHistory->OnStoreError = [this](const std::string& Error) { FPending = Error; };
}

TPhrasebookSide::~TPhrasebookSide() = default;

// Leaves FOwnHistory null. FHistory still points at the object, so History(), MakeWindow and
// RequestDone keep using it while the new owner holds it.
std::unique_ptr<TTranslationHistory> TPhrasebookSide::TakeHistory()
{
    return std::move(FOwnHistory);
}

void TPhrasebookSide::Wire()
{
    // Each action is parented to the main window, limited to its window, and runs its member
    // handler through the window's guard.
    const auto command = [this](const char* Caption, const char* Hint, const QKeySequence& Key, void (TPhrasebookSide::*Handler)()) {
        auto* action = new QAction(QString::fromUtf8(Caption), &FMain);
        action->setToolTip(QString::fromUtf8(Hint));
        action->setShortcut(Key);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, &FMain, [this, Handler] { FMain.Guard().Run([this, Handler] { (this->*Handler)(); }); });
        FMain.addAction(action);
        return action;
    };
    actSave = command("Save to Phrasebook", "Keep the newest translation in the phrasebook.",
                      QKeySequence(Qt::CTRL | Qt::Key_S), &TPhrasebookSide::actSaveExecute);
    actPhrasebook = command("&Phrasebook...", "Find what was saved and translated before.",
                            QKeySequence(Qt::CTRL | Qt::Key_B), &TPhrasebookSide::actPhrasebookExecute);
    // Beside the translating commands, above the window's own.
    const QList<QAction*> entries = FMain.PopupMenu1->actions();
    QAction* before = nullptr;
    // The first separator marks the spot. With none, before stays null and insertAction appends at
    // the end.
    for (QAction* entry : entries)
        if (entry->isSeparator()) {
            before = entry;
            break;
        }
    // Only the Phrasebook command joins this menu; Save to Phrasebook stays a window shortcut.
    FMain.PopupMenu1->insertAction(before, actPhrasebook);
    FMain.Presenter->OnSave = [this] { SavePopup(); };
    FMain.Requests.Listen(*this);
}

std::unique_ptr<TfrmPhrasebook> TPhrasebookSide::MakeWindow()
{
    auto window = std::make_unique<TfrmPhrasebook>(Store, *FHistory, FMain.Guard(), FDialogs, &FMain);
    window->OnShowEntry = [this](const TPhrasebookEntry& Entry) { ShowEntry(Entry); };
    window->OnSpeak = [this](const std::string& Text, const std::string& Language) {
        // Toggle returns a sentence to show, or empty for nothing.
        const std::string said = FMain.Speech.Toggle(Text, Language);
        if (!said.empty())
            FMain.SetStatusText(said);
    };
    return window;
}

// Catches only TPhrasebookError; any other exception passes on to the caller's guard.
std::optional<std::string> TPhrasebookSide::Save(const TPhrasebookEntry& Entry)
{
    std::optional<std::string> failure;
    try {
        Store.Save(Entry);
    } catch (const TPhrasebookError& Error) {
        failure = Error.what();
    }
    return failure;
}

void TPhrasebookSide::actSaveExecute()
{
    // FNewest stays empty until an answer with both query and text has come.
    if (!FNewest) {
        FMain.SetStatusText(NothingToSaveText);
        return;
    }
    const std::optional<std::string> failure = Save(*FNewest);
    // A file kept aside on the way is said with the outcome, not in place of it.
    const std::string notice = Store.TakeNotice();
    // A notice goes before the outcome in one line, e.g. the notice followed by "Saved to the
    // phrasebook.".
    const std::string outcome = failure.value_or(SavedText);
    FMain.SetStatusText(notice.empty() ? outcome : notice + " " + outcome);
    // Made() is checked first so that a refresh never creates a window that has not been opened.
    if (!failure && Window.Made() && Window->isVisible())
        Window->Refresh();
}

// Builds the entry from what the pop-up shows and the languages and service the presenter recorded
// when sending. An empty translation returns before the store is touched.
void TPhrasebookSide::SavePopup()
{
    TResultPopup& popup = *FMain.Presenter->Popup;
    TPhrasebookEntry entry;
    entry.Source = ToBytes(popup.Source());
    entry.Translation = ToBytes(popup.Translation());
    entry.SourceLanguage = FMain.Presenter->FPopupLanguages.From;
    entry.TargetLanguage = FMain.Presenter->FPopupLanguages.To;
    entry.Service = FMain.Presenter->FPopupService;
    if (entry.Translation.empty())
        return;
    const std::optional<std::string> failure = Save(entry);
    if (failure) {
        popup.ShowNote(FromBytes(*failure));
    } else {
        popup.ShowSaved();
        popup.ShowNote(QString::fromUtf8(SavedText));
    }
    // The store's notice goes to the main window's status line whether or not the save failed.
    SayNotice();
}

void TPhrasebookSide::actPhrasebookExecute()
{
    // Above the main window whenever that one stays on top of every other, or it would open
    // behind it.
    const bool onTop = FMain.actStayOnTop->isChecked() || FMain.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Window-> here makes the window on its first opening; the hint is reapplied only when it
    // differs from the main window's.
    if (Window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        ApplyStayOnTopHint(&*Window, onTop);
    Window->show();
    Window->raise();
    Window->activateWindow();
}

void TPhrasebookSide::ShowEntry(const TPhrasebookEntry& Entry)
{
    FMain.memText->setPlainText(FromBytes(Entry.Source));
    // Shows the stored translation as the result page, with no request sent.
    FMain.ShowResultPage(AnswerFileName, PlainTextToHtml(Entry.Translation), "UTF-8", Entry.Service);
    FMain.ShowWindow();
}

void TPhrasebookSide::RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string&)
{
    // An empty query or answer leaves the previous FNewest in place.
    if (Request.Query.empty() || Answer.Text.empty())
        return;
    TPhrasebookEntry entry;
    entry.Source = Request.Query;
    entry.Translation = Answer.Text;
    entry.SourceLanguage = Request.Languages.From;
    entry.TargetLanguage = Request.Languages.To;
    entry.Service = Request.Translator;
    FNewest = entry;
}

void TPhrasebookSide::RequestDone(const TSentRequest&, bool)
{
    // Said once, then cleared, so a later request does not repeat it.
    if (!FPending.empty()) {
        FMain.SetStatusText(FPending);
        FPending.clear();
    }
    // A store opened for the kept history may have found its file broken.
    if (FHistory->Keep)
        SayNotice();
}

void TPhrasebookSide::SayNotice()
{
    const std::string notice = Store.TakeNotice();
    if (!notice.empty())
        FMain.SetStatusText(notice);
}
