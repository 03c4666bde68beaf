#pragma once

#include "TranslationHistory.h"

#include <cstdint>
#include <optional>

// Up and Down in the input field: the recall position within a history. A new entry puts the
// position on it; Up and Down move it and hand back the entry there, even when the position did
// not change (nothing while the history is empty).
class THistoryRecall
{
public:
    explicit THistoryRecall(const TTranslationHistory& History) : FHistory(History) {}

    int32_t Index() const { return FIndex; }
    void SetIndex(int32_t Index) { FIndex = Index; }
    void Added() { FIndex = static_cast<int32_t>(FHistory.Count()) - 1; }

    std::optional<TTranslation> Up()
    {
        FIndex = HistoryIndexUp(FIndex);
        return Current();
    }
    std::optional<TTranslation> Down()
    {
        FIndex = HistoryIndexDown(FIndex, FHistory.Count());
        return Current();
    }

private:
    std::optional<TTranslation> Current() const
    {
        if (FIndex < 0 || static_cast<std::size_t>(FIndex) >= FHistory.Count())
            return std::nullopt;
        return FHistory.Entry(static_cast<std::size_t>(FIndex));
    }

    const TTranslationHistory& FHistory;
    int32_t FIndex = 0;
};
