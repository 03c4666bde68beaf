/*
 * Adds each translation to the in-memory run history first. Then, when Keep is set, it stores the
 * translation through the phrasebook's AddHistory with Limit, with the two languages split out by
 * Languages. A store failure is turned into a call of OnStoreError.
 */
#include "StoredHistory.h"

#include "Phrasebook.h"
#include "PhrasebookError.h"

void TStoredHistory::Add(const TTranslation& Entry)
{
    FRun.Add(Entry);
    if (!Keep)
        return;
    try {
        FStore.AddHistory(StoredEntry(Entry, Languages(Entry)), Limit);
    } catch (const TPhrasebookError& Error) {
        if (OnStoreError)
            OnStoreError(Error.what());
    }
}

std::pair<std::string, std::string> TStoredHistory::DefaultLanguages(const TTranslation& Entry)
{
    const std::string& code = Entry.Language;
    // "en|it" and "en-it" both give en and it; a code such as "zh-Hans|en" splits at the '|',
    // giving zh-Hans and en, and "en" alone gives en and an empty target.
    std::size_t at = code.find('|');
    if (at == std::string::npos)
        at = code.find('-');
    if (at == std::string::npos)
        return {code, std::string()};
    return {code.substr(0, at), code.substr(at + 1)};
}

TPhrasebookEntry TStoredHistory::StoredEntry(const TTranslation& Entry, const std::pair<std::string, std::string>& Pair)
{
    TPhrasebookEntry stored;
    stored.Source = Entry.Query;
    stored.Translation = Entry.Result;
    stored.SourceLanguage = Pair.first;
    stored.TargetLanguage = Pair.second;
    stored.Service = Entry.Translator;
    return stored;
}
