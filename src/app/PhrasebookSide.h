#pragma once

#include "MadeOnFirstUse.h"
#include "Phrasebook.h"
#include "PhrasebookEntry.h"
#include "RequestListener.h"

#include <memory>
#include <optional>
#include <string>

class QAction;
class TDialogs;
class TStoredHistory;
class TTranslationHistory;
class TfrmMain;
class TfrmPhrasebook;

// The window's side of the phrasebook: Save to Phrasebook (Ctrl+S for the newest result, the
// pop-up's star), the Phrasebook window (the tray menu, Ctrl+B), and the history that the
// requests record, kept in the store too while KeepHistory is on. Made with the window but cheap:
// the store opens its file (and loads SQLite) at the first save, search or kept translation, and
// the Phrasebook window is made at its first showing. It listens to the requests after the window,
// so that what the store has to say comes after the window's own status line.
class TPhrasebookSide : public TRequestListener
{
public:
    TPhrasebookSide(TfrmMain& Window, TDialogs& Dialogs);
    ~TPhrasebookSide() override;

    // The history the requests record into; handed over once, and it stays alive while the
    // store does.
    std::unique_ptr<TTranslationHistory> TakeHistory();
    // The commands into the window and its tray menu, the star into the pop-up, and the
    // listener after the window's own; once the window has wired its requests.
    void Wire();

    QAction* actSave = nullptr;
    QAction* actPhrasebook = nullptr;
    void actSaveExecute();
    void actPhrasebookExecute();
    void SavePopup();
    // An entry of the Phrasebook window in the main window: its text and its result page, no
    // request sent.
    void ShowEntry(const TPhrasebookEntry& Entry);

    void RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string&) override;
    void RequestDone(const TSentRequest& Request, bool Answered) override;

    TPhrasebook Store;
    TStoredHistory& History() { return *FHistory; }
    TMadeOnFirstUse<TfrmPhrasebook> Window;

private:
    std::unique_ptr<TfrmPhrasebook> MakeWindow();
    // Saves Entry; the user's sentence when the store failed, else nothing.
    std::optional<std::string> Save(const TPhrasebookEntry& Entry);
    // What the store has to say about its file (a file kept aside), once, in the status line.
    void SayNotice();

    TfrmMain& FMain;
    TDialogs& FDialogs;
    std::unique_ptr<TStoredHistory> FOwnHistory;
    TStoredHistory* FHistory;
    // The newest answer, as Ctrl+S saves it.
    std::optional<TPhrasebookEntry> FNewest;
    // A failure of the kept history, said after the request's own status.
    std::string FPending;
};
