#pragma once

#include "PhrasebookEntry.h"
#include "PhrasebookTexts.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSqliteDatabase;

// The phrasebook and the stored history: one SQLite file in the working folder (mode 0600,
// write-ahead log), opened at the first call, so that a start neither maps SQLite nor touches
// the disk. Each change is one transaction; another process writing the same file is waited
// for. A file that cannot be read is kept aside under a new name (never over an older one) and a
// new one is started; TakeNotice() says so once. Every failure throws TPhrasebookError with a
// sentence for the user, and the store stays usable (the next call tries again).
class TPhrasebook
{
public:
    explicit TPhrasebook(std::string FileName = PhrasebookFileName);
    ~TPhrasebook();
    TPhrasebook(const TPhrasebook&) = delete;
    TPhrasebook& operator=(const TPhrasebook&) = delete;

    // Keeps Entry in the phrasebook as its newest entry and hands back its id. The same source,
    // translation and pair again replaces the older entry (under a new id, with the new time and
    // service, and the older note unless Entry brings one) instead of being a second one.
    int64_t Save(const TPhrasebookEntry& Entry);
    // All of Entries, or none of them when one fails; the first is kept as the newest.
    void SaveAll(const std::vector<TPhrasebookEntry>& Entries);
    // Kind's entries that hold every word of Words (or a word beginning with it; accents and
    // case ignored), the last saved first; Limit 0 for all of them.
    std::vector<TPhrasebookEntry> Search(TEntryKind Kind, const std::string& Words, std::size_t Limit = 0);
    std::size_t Count(TEntryKind Kind);
    void Delete(const std::vector<int64_t>& Ids);
    void SetNote(int64_t Id, const std::string& Note);

    // A translation of the history, keeping only the Limit newest ones.
    void AddHistory(const TPhrasebookEntry& Entry, std::size_t Limit);
    void ClearHistory();

    // The statement Search runs: ?1 the full-text query (FullTextQuery), ?2 the kind, ?3 the limit
    // (-1 for none). Without Words every entry of the kind matches.
    static std::string SearchStatement(bool Words);

    // What the status line is to say about the file, once (a file kept aside); else empty.
    std::string TakeNotice();
    const std::string& FileName() const { return FFileName; }

private:
    // Work on the open file, opening it first. A file found broken on the way is kept aside and
    // Work runs once more on a new one.
    void Use(const std::function<void(TSqliteDatabase&)>& Work);
    void Open();
    std::string KeepAside();

    const std::string FFileName;
    std::unique_ptr<TSqliteDatabase> FDatabase;
    std::string FNotice;
};
