/*
 * Runs the Phrasebook window: a tab bar switching between saved entries and the history, a search
 * field, a list, and buttons whose commands act on the selection through the TPhrasebook store.
 * Typing in the search, switching tabs while the window is visible, and showing the window all
 * call Refresh. Refresh asks the store for at most ShownLimit matches, keeps them in FShown and
 * rebuilds the rows in the same order, so row i stands for FShown[i]. Every handler runs inside
 * Guarded, and showing, speaking and choosing files go through the OnShowEntry, OnSpeak and
 * AskFileName callbacks.
 */
#include "frmPhrasebook.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Phrasebook.h"
#include "PhrasebookExchange.h"
#include "PhrasebookSettings.h"
#include "StoredHistory.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Column positions in the list; coCount, 5, is the number of columns.
enum TColumn { coSource, coTranslation, coLanguages, coService, coDate, coCount };

// Decodes UTF-8 with an explicit length, so a zero byte inside the text does not end it.
QString Text(const std::string& Bytes)
{
    return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

// One line of a text for a list row: its line breaks and tabs shown as blanks.
QString RowText(const std::string& Bytes)
{
    QString text = Text(Bytes);
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Converts to the UTF-8 bytes the store's std::string fields hold.
std::string Bytes(const QString& Text)
{
    return Text.toUtf8().toStdString();
}

} // namespace

// Keeps references to the store, the history setting, the guard and the dialogs, so all four must
// outlive the window. Qt::Window makes it a window of its own even when it has a parent. It opens
// on the Phrasebook tab and lists nothing until it is shown.
TfrmPhrasebook::TfrmPhrasebook(TPhrasebook& Store, TStoredHistory& History, const TErrorGuard& Guard,
                               TDialogs& Dialogs, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FStore(Store), FHistory(History), FGuard(Guard), FDialogs(Dialogs)
{
    setWindowTitle(QStringLiteral("Phrasebook"));
    resize(720, 420);
    tabView = new QTabBar(this);
    tabView->addTab(QStringLiteral("Phrasebook"));
    tabView->addTab(QStringLiteral("History"));
    edtSearch = new QLineEdit(this);
    edtSearch->setPlaceholderText(QStringLiteral("Search: words or their beginnings"));
    edtSearch->setClearButtonEnabled(true);
    lstEntries = new QTreeWidget(this);
    lstEntries->setColumnCount(coCount);
    lstEntries->setHeaderLabels({QStringLiteral("Text"), QStringLiteral("Translation"), QStringLiteral("Languages"),
                                 QStringLiteral("Service"), QStringLiteral("Date")});
    lstEntries->setRootIsDecorated(false);
    lstEntries->setUniformRowHeights(true);
    lstEntries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstEntries->header()->setStretchLastSection(false);
    lstEntries->header()->setSectionResizeMode(coSource, QHeaderView::Stretch);
    lstEntries->header()->setSectionResizeMode(coTranslation, QHeaderView::Stretch);
    btnCopy = new QPushButton(QStringLiteral("Copy"), this);
    btnSpeak = new QPushButton(QStringLiteral("Speak"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnEditNote = new QPushButton(QStringLiteral("Edit note..."), this);
    btnExport = new QPushButton(QStringLiteral("Export..."), this);
    btnImport = new QPushButton(QStringLiteral("Import..."), this);
    chkKeepHistory = new QCheckBox(QStringLiteral("Keep the history across runs"), this);
    // Set before toggled is connected, so the starting value does not write the setting.
    chkKeepHistory->setChecked(FHistory.Keep);
    btnClearHistory = new QPushButton(QStringLiteral("Clear History"), this);
    lblStatus = new QLabel(this);

    // Named for the tests and for accessibility tools.
    const std::pair<QWidget*, const char*> names[] = {
        {tabView, "tabView"},         {edtSearch, "edtSearch"},         {lstEntries, "lstEntries"},
        {btnCopy, "btnCopy"},         {btnSpeak, "btnSpeak"},           {btnDelete, "btnDelete"},
        {btnEditNote, "btnEditNote"}, {btnExport, "btnExport"},         {btnImport, "btnImport"},
        {chkKeepHistory, "chkKeepHistory"}, {btnClearHistory, "btnClearHistory"}, {lblStatus, "lblStatus"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    auto* buttons = new QHBoxLayout;
    for (QWidget* button : {static_cast<QWidget*>(btnCopy), static_cast<QWidget*>(btnSpeak),
                            static_cast<QWidget*>(btnDelete), static_cast<QWidget*>(btnEditNote)})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnImport);
    auto* historyRow = new QHBoxLayout;
    historyRow->addWidget(chkKeepHistory);
    historyRow->addStretch();
    historyRow->addWidget(btnClearHistory);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabView);
    layout->addWidget(edtSearch);
    layout->addWidget(lstEntries, 1);
    layout->addLayout(buttons);
    layout->addLayout(historyRow);
    layout->addWidget(lblStatus);

    // Cancelling either dialog gives an empty QString, which becomes the empty string that the
    // commands treat as cancel.
    AskFileName = [this](bool Saving) {
        const QString name = Saving ? QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                                                   QStringLiteral("Anki text (*.txt);;CSV (*.csv)"))
                                    : QFileDialog::getOpenFileName(this, QStringLiteral("Import"), QString(),
                                                                   QStringLiteral("Anki text or CSV (*.txt *.tsv *.csv);;All files (*)"));
        return name.toStdString();
    };

    // textChanged fires on every keystroke, so the list follows the search as it is typed.
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { Guarded([this] { Refresh(); }); });
    // Enter in the search field shows the entry at the top (or the one chosen).
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { Guarded([this] { actShowEntry(); }); });
    connect(lstEntries, &QTreeWidget::itemActivated, this, [this] { Guarded([this] { actShowEntry(); }); });
    connect(tabView, &QTabBar::currentChanged, this,
            [this](int Index) { Guarded([this, Index] { ShowHistory(Index == 1); }); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { Guarded([this] { actCopy(); }); });
    connect(btnSpeak, &QPushButton::clicked, this, [this] { Guarded([this] { actSpeak(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Guarded([this] { actDelete(); }); });
    connect(btnEditNote, &QPushButton::clicked, this, [this] { Guarded([this] { actEditNote(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { Guarded([this] { actExport(); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] { Guarded([this] { actImport(); }); });
    connect(btnClearHistory, &QPushButton::clicked, this, [this] { Guarded([this] { actClearHistory(); }); });
    connect(chkKeepHistory, &QCheckBox::toggled, this, [this](bool Keep) { Guarded([this, Keep] { KeepHistoryClick(Keep); }); });
    // The starting visibility matches the Phrasebook tab; ShowHistory keeps it in step after that.
    btnEditNote->setVisible(true);
    chkKeepHistory->setVisible(false);
    btnClearHistory->setVisible(false);
}

void TfrmPhrasebook::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Opened to look something up: what the user types goes into the search, not to the tabs.
    edtSearch->setFocus();
    // Listed as it opens, not when it is made: the file is opened at the first look.
    Guarded([this] { Refresh(); });
}

// Runs Fn inside FGuard.Run. On any exception it first shows the store's pending notice, then
// rethrows, so the guard still gets the error.
void TfrmPhrasebook::Guarded(const std::function<void()>& Fn)
{
    FGuard.Run([&] {
        try {
            Fn();
        } catch (...) {
            // A file kept aside on the way is news even when the command failed.
            TakeNotice();
            throw;
        }
    });
}

// Any index other than 1, including -1 when there are no tabs, counts as Phrasebook.
TEntryKind TfrmPhrasebook::Kind() const
{
    return tabView->currentIndex() == 1 ? TEntryKind::History : TEntryKind::Phrasebook;
}

bool TfrmPhrasebook::HistoryShown() const
{
    return Kind() == TEntryKind::History;
}

void TfrmPhrasebook::ShowHistory(bool History)
{
    // Blocks currentChanged, which would otherwise call ShowHistory again from setCurrentIndex.
    const QSignalBlocker blocker(tabView);
    tabView->setCurrentIndex(History ? 1 : 0);
    // Edit note and Import belong to what was saved on purpose.
    btnEditNote->setVisible(!History);
    btnImport->setVisible(!History);
    chkKeepHistory->setVisible(History);
    btnClearHistory->setVisible(History);
    // While hidden, the list waits for showEvent to refresh it.
    if (isVisible())
        Refresh();
}

QString TfrmPhrasebook::StatusText() const
{
    return lblStatus->text();
}

void TfrmPhrasebook::SetStatus(const std::string& Text)
{
    // Built from c_str, so the text ends at its first zero byte.
    lblStatus->setText(QString::fromUtf8(Text.c_str()));
}

void TfrmPhrasebook::TakeNotice()
{
    // An empty notice leaves the status line as it is.
    const std::string notice = FStore.TakeNotice();
    if (!notice.empty())
        SetStatus(notice);
}

// Replaces FShown and every row, so any selection is lost. The top row becomes current without
// being selected, which lets Enter in the search show the top entry through Selected's fallback.
// With ShownLimit at 1000, 1000 results read "The newest 1000 entries found." and 12 read "12
// entries found."; a notice, when there is one, then replaces that text.
void TfrmPhrasebook::Refresh()
{
    FShown = FStore.Search(Kind(), Bytes(edtSearch->text()), ShownLimit);
    lstEntries->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(FShown.size()));
    for (const TPhrasebookEntry& entry : FShown) {
        auto* row = new QTreeWidgetItem;
        row->setText(coSource, RowText(entry.Source));
        row->setText(coTranslation, RowText(entry.Translation));
        row->setText(coLanguages, Text(entry.SourceLanguage) + QStringLiteral(" → ") + Text(entry.TargetLanguage));
        row->setText(coService, Text(entry.Service));
        // Time is seconds since the epoch, shown in local time.
        row->setText(coDate, QDateTime::fromSecsSinceEpoch(entry.Time).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        if (!entry.Note.empty())
            row->setToolTip(coSource, Text(entry.Note));
        rows.append(row);
    }
    lstEntries->addTopLevelItems(rows);
    if (!rows.isEmpty())
        lstEntries->setCurrentItem(rows.first(), 0, QItemSelectionModel::NoUpdate);
    std::string status = FShown.size() == ShownLimit ? "The newest " + std::to_string(ShownLimit) + " entries found."
                                                      : std::to_string(FShown.size()) + " entries found.";
    SetStatus(status);
    TakeNotice();
}

// Walks the rows top to bottom and maps row i to FShown.at(i). When nothing is selected it falls
// back to the current row, and it returns empty when there is neither. at throws out_of_range if a
// row has no entry, and that error reaches the guard.
std::vector<TPhrasebookEntry> TfrmPhrasebook::Selected() const
{
    std::vector<TPhrasebookEntry> selected;
    for (int i = 0; i < lstEntries->topLevelItemCount(); ++i)
        if (lstEntries->topLevelItem(i)->isSelected())
            selected.push_back(FShown.at(static_cast<std::size_t>(i)));
    if (selected.empty() && lstEntries->currentItem())
        selected.push_back(FShown.at(static_cast<std::size_t>(lstEntries->indexOfTopLevelItem(lstEntries->currentItem()))));
    return selected;
}

void TfrmPhrasebook::actShowEntry()
{
    const std::vector<TPhrasebookEntry> selected = Selected();
    if (!selected.empty() && OnShowEntry)
        OnShowEntry(selected.front());
}

// Writes one line per selected entry, source then a tab then translation, joined by newlines; e.g.
// two entries give "a\tb\nc\td". Nothing is copied when no entry is selected.
void TfrmPhrasebook::actCopy()
{
    QString text;
    for (const TPhrasebookEntry& entry : Selected())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + Text(entry.Source) + QLatin1Char('\t') +
                Text(entry.Translation);
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Only the first selected entry is spoken.
void TfrmPhrasebook::actSpeak()
{
    const std::vector<TPhrasebookEntry> selected = Selected();
    if (!selected.empty() && OnSpeak)
        OnSpeak(selected.front().Translation, selected.front().TargetLanguage);
}

// The question quotes the source when one entry is selected, e.g. three entries ask "Delete these
// 3 entries?". All their ids go to the store in one call, and then the list is rebuilt.
void TfrmPhrasebook::actDelete()
{
    const std::vector<TPhrasebookEntry> selected = Selected();
    if (selected.empty())
        return;
    const std::string question = selected.size() == 1
                                     ? "Delete \"" + selected.front().Source + "\"?"
                                     : "Delete these " + std::to_string(selected.size()) + " entries?";
    if (!FDialogs.Confirm(question))
        return;
    std::vector<int64_t> ids;
    for (const TPhrasebookEntry& entry : selected)
        ids.push_back(entry.Id);
    FStore.Delete(ids);
    Refresh();
}

// Edits only the first selected entry's note. AskText starts from the current note, and cancelling
// leaves it unchanged.
void TfrmPhrasebook::actEditNote()
{
    const std::vector<TPhrasebookEntry> selected = Selected();
    if (selected.empty())
        return;
    std::string note = selected.front().Note;
    if (!FDialogs.AskText("Note on \"" + selected.front().Source + "\":", note))
        return;
    FStore.SetNote(selected.front().Id, note);
    Refresh();
}

// A cancelled or empty file name exports nothing. The status reports the count written.
void TfrmPhrasebook::actExport()
{
    const std::string name = AskFileName ? AskFileName(true) : std::string();
    if (name.empty())
        return;
    // Every entry the search finds, beyond those listed.
    const std::vector<TPhrasebookEntry> entries = FStore.Search(Kind(), Bytes(edtSearch->text()));
    ExportFile(name, entries);
    SetStatus(std::to_string(entries.size()) + " entries exported.");
}

// The status is set after Refresh, so the import count replaces the count and any notice that
// Refresh wrote.
void TfrmPhrasebook::actImport()
{
    const std::string name = AskFileName ? AskFileName(false) : std::string();
    if (name.empty())
        return;
    const std::size_t count = ImportFile(FStore, name);
    Refresh();
    SetStatus(std::to_string(count) + " entries imported.");
}

// Clears after a yes to the confirmation and then rebuilds the list, which empties the History
// tab.
void TfrmPhrasebook::actClearHistory()
{
    if (!FDialogs.Confirm("Delete the whole history kept across runs?"))
        return;
    FStore.ClearHistory();
    Refresh();
}

// Writes the setting for the next runs and also updates the shared FHistory.Keep, so the running
// program follows it at once.
void TfrmPhrasebook::KeepHistoryClick(bool Keep)
{
    TPhrasebookSettings::WriteKeepHistory(Keep);
    FHistory.Keep = Keep;
}
