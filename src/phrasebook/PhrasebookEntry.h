#pragma once

#include <cstdint>
#include <string>

// What the store keeps: an entry the user saved on purpose, or a translation of the history
// kept across runs. Both live in one file and are searched alike.
enum class TEntryKind { Phrasebook = 0, History = 1 };

struct TPhrasebookEntry
{
    int64_t Id = 0; // given by the store; 0 for an entry not stored yet
    std::string Source;
    std::string Translation;
    std::string SourceLanguage;
    std::string TargetLanguage;
    std::string Service;
    int64_t Time = 0; // seconds since 1970 (UTC); 0 when saved means now
    std::string Note;
};
