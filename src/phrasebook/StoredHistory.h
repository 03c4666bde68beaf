#pragma once

#include "MemoryHistory.h"
#include "PhrasebookEntry.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

class TPhrasebook;

// The history with a memory beyond the run, for those who switch it on: Up and Down still recall
// this run's entries (kept in memory as ever), and while Keep is on each entry is also stored in
// the phrasebook's file, where only the Limit newest stay. With Keep off nothing reaches the disk
// (the file is not even opened). A store that fails does not stop the translation: the entry stays
// in this run's history and OnStoreError gets the user's sentence.
class TStoredHistory : public TTranslationHistory
{
public:
    static constexpr std::size_t DefaultLimit = 10000;

    explicit TStoredHistory(TPhrasebook& Store) : FStore(Store) {}

    void Add(const TTranslation& Entry) override;
    std::size_t Count() const override { return FRun.Count(); }
    TTranslation Entry(std::size_t Index) const override { return FRun.Entry(Index); }

    bool Keep = false;
    std::size_t Limit = DefaultLimit;
    std::function<void(const std::string&)> OnStoreError;
    // The pair's two languages out of its code; by default split at its first '|' or, without
    // one, its first '-'.
    std::function<std::pair<std::string, std::string>(const TTranslation&)> Languages = DefaultLanguages;

    static std::pair<std::string, std::string> DefaultLanguages(const TTranslation& Entry);
    static TPhrasebookEntry StoredEntry(const TTranslation& Entry, const std::pair<std::string, std::string>& Pair);

private:
    TPhrasebook& FStore;
    TMemoryHistory FRun;
};
