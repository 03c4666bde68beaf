#include "Phrasebook.h"

#include "PhrasebookError.h"
#include "SearchQuery.h"
#include "SqliteDatabase.h"
#include "SqliteLibrary.h"
#include "SqliteStatement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Another process holding the file is waited for this long before a save fails.
constexpr int BusyMs = 15000;

const char* const Schema = R"(
CREATE TABLE IF NOT EXISTS entries(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL,
  source TEXT NOT NULL,
  translation TEXT NOT NULL,
  source_language TEXT NOT NULL,
  target_language TEXT NOT NULL,
  service TEXT NOT NULL,
  time INTEGER NOT NULL,
  note TEXT NOT NULL DEFAULT '');
CREATE UNIQUE INDEX IF NOT EXISTS entries_same ON entries(source, translation, source_language, target_language)
  WHERE kind = 0;
CREATE INDEX IF NOT EXISTS entries_kind ON entries(kind);
CREATE VIRTUAL TABLE IF NOT EXISTS entries_text USING fts5(source, translation, note, content='entries',
  content_rowid='id', tokenize='unicode61 remove_diacritics 2', prefix='2 3');
CREATE TRIGGER IF NOT EXISTS entries_added AFTER INSERT ON entries BEGIN
  INSERT INTO entries_text(rowid, source, translation, note) VALUES(new.id, new.source, new.translation, new.note);
END;
CREATE TRIGGER IF NOT EXISTS entries_removed AFTER DELETE ON entries BEGIN
  INSERT INTO entries_text(entries_text, rowid, source, translation, note)
    VALUES('delete', old.id, old.source, old.translation, old.note);
END;
CREATE TRIGGER IF NOT EXISTS entries_changed AFTER UPDATE OF source, translation, note ON entries BEGIN
  INSERT INTO entries_text(entries_text, rowid, source, translation, note)
    VALUES('delete', old.id, old.source, old.translation, old.note);
  INSERT INTO entries_text(rowid, source, translation, note) VALUES(new.id, new.source, new.translation, new.note);
END;
)";

const char* const Columns = "e.id, e.source, e.translation, e.source_language, e.target_language, e.service, e.time, e.note";

// Newest first is the order of the ids: an entry saved again is made anew, so that the full-text
// index, which walks its ids backwards and stops at the limit, lists the newest without sorting
// every match (a one-letter search in a large file matches most of it).
const char* const RemoveSame =
    "DELETE FROM entries WHERE kind = 0 AND source = ?1 AND translation = ?2 AND source_language = ?3 "
    "AND target_language = ?4 RETURNING note";
const char* const Insert =
    "INSERT INTO entries(kind, source, translation, source_language, target_language, service, time, note) "
    "VALUES(?8, ?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id";

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Inserts Entry as the newest of Kind and hands back its id.
int64_t InsertEntry(TSqliteStatement& Insert, const TPhrasebookEntry& Entry, TEntryKind Kind, int64_t Time,
                    const std::string& Note)
{
    Insert.Bind(1, Entry.Source)
        .Bind(2, Entry.Translation)
        .Bind(3, Entry.SourceLanguage)
        .Bind(4, Entry.TargetLanguage)
        .Bind(5, Entry.Service)
        .Bind(6, Time)
        .Bind(7, Note)
        .Bind(8, static_cast<int64_t>(Kind));
    const int64_t id = Insert.Step() ? Insert.Int(0) : 0;
    Insert.Run();
    return id;
}

// Saves Entry into the phrasebook in place of the same text, translation and pair, whose note it
// keeps unless it brings one.
int64_t SaveEntry(TSqliteStatement& Remove, TSqliteStatement& Insert, const TPhrasebookEntry& Entry, int64_t Time)
{
    Remove.Bind(1, Entry.Source).Bind(2, Entry.Translation).Bind(3, Entry.SourceLanguage).Bind(4, Entry.TargetLanguage);
    std::string note = Entry.Note;
    while (Remove.Step())
        if (note.empty())
            note = Remove.Text(0);
    Remove.Reset();
    return InsertEntry(Insert, Entry, TEntryKind::Phrasebook, Time, note);
}

std::string WithValue(const char* Pattern, const std::string& Value)
{
    std::string text(std::snprintf(nullptr, 0, Pattern, Value.c_str()), '\0');
    std::snprintf(text.data(), text.size() + 1, Pattern, Value.c_str());
    return text;
}

bool Exists(const std::string& Name)
{
    return ::access(Name.c_str(), F_OK) == 0;
}

std::string BaseName(const std::string& Name)
{
    return Name.substr(Name.rfind('/') + 1);
}

} // namespace

TPhrasebook::TPhrasebook(std::string FileName) : FFileName(std::move(FileName)) {}

TPhrasebook::~TPhrasebook() = default;

std::string TPhrasebook::TakeNotice()
{
    std::string notice;
    notice.swap(FNotice);
    return notice;
}

void TPhrasebook::Open()
{
    const TSqliteApi& api = SqliteLibrary();
    // Made here, so that only its owner can read what was translated; the log files SQLite
    // makes beside it take its mode.
    const int file = ::open(FFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        throw TPhrasebookError(WithValue(CannotWriteText, std::strerror(errno)));
    ::close(file);
    auto database = std::make_unique<TSqliteDatabase>(api, FFileName, BusyMs);
    database->Exec("PRAGMA journal_mode = WAL");
    database->Write([&] { database->Exec(Schema); });
    FDatabase = std::move(database);
}

std::string TPhrasebook::KeepAside()
{
    FDatabase.reset();
    for (int n = 0;; ++n) {
        const std::string name = FFileName + ".broken" + (n ? "." + std::to_string(n) : std::string());
        // A link is made only under a free name, where a rename would replace an older one.
        if (::link(FFileName.c_str(), name.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            throw TPhrasebookError(WithValue(CannotWriteText, std::strerror(errno)));
        }
        ::unlink(FFileName.c_str());
        // Its log goes with it: it may hold the last changes of the file.
        const std::string log = FFileName + "-wal";
        if (Exists(log) && ::link(log.c_str(), (name + "-wal").c_str()) == 0)
            ::unlink(log.c_str());
        ::unlink((FFileName + "-shm").c_str());
        return name;
    }
}

void TPhrasebook::Use(const std::function<void(TSqliteDatabase&)>& Work)
{
    try {
        if (!FDatabase)
            Open();
        Work(*FDatabase);
    } catch (const TSqliteError& Error) {
        if (!Error.Broken())
            throw;
        FNotice = WithValue(BrokenKeptText, BaseName(KeepAside()));
        Open();
        Work(*FDatabase);
    }
}

int64_t TPhrasebook::Save(const TPhrasebookEntry& Entry)
{
    int64_t id = 0;
    Use([&](TSqliteDatabase& Database) {
        Database.Write([&] {
            TSqliteStatement remove(Database, RemoveSame);
            TSqliteStatement insert(Database, Insert);
            id = SaveEntry(remove, insert, Entry, Entry.Time ? Entry.Time : Now());
        });
    });
    return id;
}

void TPhrasebook::SaveAll(const std::vector<TPhrasebookEntry>& Entries)
{
    const int64_t now = Now();
    Use([&](TSqliteDatabase& Database) {
        Database.Write([&] {
            TSqliteStatement remove(Database, RemoveSame);
            TSqliteStatement insert(Database, Insert);
            // The last first: the newest-first order is the order given.
            for (auto entry = Entries.rbegin(); entry != Entries.rend(); ++entry)
                SaveEntry(remove, insert, *entry, entry->Time ? entry->Time : now);
        });
    });
}

std::vector<TPhrasebookEntry> TPhrasebook::Search(TEntryKind Kind, const std::string& Words, std::size_t Limit)
{
    const std::string query = FullTextQuery(Words);
    std::vector<TPhrasebookEntry> entries;
    Use([&](TSqliteDatabase& Database) {
        entries.clear();
        TSqliteStatement select(Database, SearchStatement(!query.empty()).c_str());
        select.Bind(1, query).Bind(2, static_cast<int64_t>(Kind)).Bind(3, Limit ? static_cast<int64_t>(Limit) : -1);
        while (select.Step()) {
            TPhrasebookEntry entry;
            entry.Id = select.Int(0);
            entry.Source = select.Text(1);
            entry.Translation = select.Text(2);
            entry.SourceLanguage = select.Text(3);
            entry.TargetLanguage = select.Text(4);
            entry.Service = select.Text(5);
            entry.Time = select.Int(6);
            entry.Note = select.Text(7);
            entries.push_back(std::move(entry));
        }
    });
    return entries;
}

std::string TPhrasebook::SearchStatement(bool Words)
{
    // CROSS JOIN keeps the full-text index the outer loop, whose ids come newest first: the other
    // way round the planner would walk the entries and ask the index about each one.
    return std::string("SELECT ") + Columns +
           (Words ? " FROM entries_text CROSS JOIN entries e ON e.id = entries_text.rowid "
                    "WHERE entries_text MATCH ?1 AND e.kind = ?2 ORDER BY entries_text.rowid DESC"
                  : " FROM entries e WHERE ?1 = ?1 AND e.kind = ?2 ORDER BY e.id DESC") +
           " LIMIT ?3";
}

std::size_t TPhrasebook::Count(TEntryKind Kind)
{
    std::size_t count = 0;
    Use([&](TSqliteDatabase& Database) {
        TSqliteStatement select(Database, "SELECT count(*) FROM entries WHERE kind = ?1");
        select.Bind(1, static_cast<int64_t>(Kind));
        count = select.Step() ? static_cast<std::size_t>(select.Int(0)) : 0;
    });
    return count;
}

void TPhrasebook::Delete(const std::vector<int64_t>& Ids)
{
    Use([&](TSqliteDatabase& Database) {
        Database.Write([&] {
            TSqliteStatement remove(Database, "DELETE FROM entries WHERE id = ?1");
            for (const int64_t id : Ids) {
                remove.Bind(1, id);
                remove.Run();
            }
        });
    });
}

void TPhrasebook::SetNote(int64_t Id, const std::string& Note)
{
    Use([&](TSqliteDatabase& Database) {
        Database.Write([&] {
            TSqliteStatement update(Database, "UPDATE entries SET note = ?2 WHERE id = ?1");
            update.Bind(1, Id).Bind(2, Note);
            update.Run();
        });
    });
}

void TPhrasebook::AddHistory(const TPhrasebookEntry& Entry, std::size_t Limit)
{
    Use([&](TSqliteDatabase& Database) {
        Database.Write([&] {
            TSqliteStatement insert(Database, Insert);
            InsertEntry(insert, Entry, TEntryKind::History, Entry.Time ? Entry.Time : Now(), Entry.Note);
            // The oldest beyond the limit go, in the order they came.
            TSqliteStatement trim(Database, "DELETE FROM entries WHERE kind = 1 AND id <= (SELECT id FROM entries "
                                            "WHERE kind = 1 ORDER BY id DESC LIMIT 1 OFFSET ?1)");
            trim.Bind(1, static_cast<int64_t>(Limit));
            trim.Run();
        });
    });
}

void TPhrasebook::ClearHistory()
{
    Use([&](TSqliteDatabase& Database) {
        Database.Write([&] { Database.Exec("DELETE FROM entries WHERE kind = 1"); });
    });
}
