#pragma once

#include "PhrasebookEntry.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class TDialogs;
class TErrorGuard;
class TPhrasebook;
class TStoredHistory;

// The Phrasebook window: what was saved on purpose (and, under "History", what was translated
// while the history was kept), searched as one types, newest first. It works on the store it is
// given and hands what only the main window can do to its callbacks. Every handler runs through
// the program's error guard.
class TfrmPhrasebook : public QWidget
{
public:
    // At most this many entries are listed; a search narrows them.
    static constexpr std::size_t ShownLimit = 1000;

    TfrmPhrasebook(TPhrasebook& Store, TStoredHistory& History, const TErrorGuard& Guard, TDialogs& Dialogs,
                   QWidget* Parent = nullptr);

    // Enter or a double click on an entry: the main window shows it (no request is sent).
    std::function<void(const TPhrasebookEntry&)> OnShowEntry;
    // Speak: the selected entry's translation and its language.
    std::function<void(const std::string& Text, const std::string& Language)> OnSpeak;
    // The file for Export... (Saving) or Import...; empty when the user cancels. A file dialog
    // unless replaced.
    std::function<std::string(bool Saving)> AskFileName;

    // Lists the current view's entries for the search field's words again (done as it opens).
    void Refresh();
    void ShowHistory(bool History);
    bool HistoryShown() const;
    // The entries listed, top first.
    const std::vector<TPhrasebookEntry>& Shown() const { return FShown; }
    // What the window's status line says.
    QString StatusText() const;

    // The commands, as the buttons run them.
    void actShowEntry();
    void actCopy();
    void actSpeak();
    void actDelete();
    void actEditNote();
    void actExport();
    void actImport();
    void actClearHistory();
    void KeepHistoryClick(bool Keep);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Guarded(const std::function<void()>& Fn);
    std::vector<TPhrasebookEntry> Selected() const;
    TEntryKind Kind() const;
    void SetStatus(const std::string& Text);
    void TakeNotice();

    TPhrasebook& FStore;
    TStoredHistory& FHistory;
    const TErrorGuard& FGuard;
    TDialogs& FDialogs;
    std::vector<TPhrasebookEntry> FShown;

    QTabBar* tabView;
    QLineEdit* edtSearch;
    QTreeWidget* lstEntries;
    QPushButton* btnCopy;
    QPushButton* btnSpeak;
    QPushButton* btnDelete;
    QPushButton* btnEditNote;
    QPushButton* btnExport;
    QPushButton* btnImport;
    QCheckBox* chkKeepHistory;
    QPushButton* btnClearHistory;
    QLabel* lblStatus;
};
