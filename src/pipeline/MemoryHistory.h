#pragma once

#include "TranslationHistory.h"

#include <vector>

// The history of this run only: nothing reaches the disk.
class TMemoryHistory : public TTranslationHistory
{
public:
    void Add(const TTranslation& Entry) override { FEntries.push_back(Entry); }
    std::size_t Count() const override { return FEntries.size(); }
    TTranslation Entry(std::size_t Index) const override { return FEntries.at(Index); }
    const std::vector<TTranslation>& Entries() const { return FEntries; }

private:
    std::vector<TTranslation> FEntries;
};
