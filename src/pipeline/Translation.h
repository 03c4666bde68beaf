#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of the translation history, in this field order.
struct TTranslation
{
    std::string Translator; // the translator's name as the translator menu shows it
    std::string Language;   // the selected language-pair code
    std::string Reserved;   // always empty
    std::string Query;
    std::string Result;
};

// Up and Down move the recall position within the history; both show the entry at the new
// position even when it did not change.
inline int32_t HistoryIndexUp(int32_t Index)
{
    return Index > 0 ? Index - 1 : Index;
}

inline int32_t HistoryIndexDown(int32_t Index, std::size_t Count)
{
    return static_cast<int64_t>(Index) < static_cast<int64_t>(Count) - 1 ? Index + 1 : Index;
}
