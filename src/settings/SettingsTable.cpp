/*
 * Holds the table of every setting as a function-local static, built once at the first call. Find
 * searches it in order by strcmp, and the row pointers it returns stay valid for the rest of the
 * run. Only HistoryLimit sets bounds; the other rows leave Min and Max at 0.
 */
#include "SettingsTable.h"

#include <cstring>

const std::vector<TSettingRow>& TSettingsTable::Rows()
{
    static const std::vector<TSettingRow> Table = {
        {AskStartup, skNumeric, ""},
        {StayOnTop, skNumeric, ""},
        {TranslateSelectionKey, skKey, DefaultTranslateSelectionKey},
        {TranslateScreenKey, skKey, DefaultTranslateScreenKey},
        {SpeakSelectionKey, skKey, DefaultSpeakSelectionKey},
        {ReplaceSelectionKey, skKey, DefaultReplaceSelectionKey},
        {ResultInPopup, skFlag, "1"},
        {MyLanguage, skLanguage, ""},
        {DictionaryUnderTranslation, skFlag, "1"},
        {KeepHistory, skFlag, "0"},
        // A million entries is more than anyone looks through and still a small database.
        {HistoryLimit, skCount, "10000", 1, 1000000},
    };
    return Table;
}

const TSettingRow* TSettingsTable::Find(const char* Name)
{
    for (const TSettingRow& row : Rows())
        if (std::strcmp(row.Name, Name) == 0)
            return &row;
    return nullptr;
}
