/*
 * Each read or write makes its own TAppSettings; Apply copies both settings onto a history.
 */
#include "PhrasebookSettings.h"

#include "AppSettings.h"
#include "StoredHistory.h"

#include <cmath>

bool TPhrasebookSettings::ReadKeepHistory()
{
    const std::optional<TSettingValue> value = TAppSettings().Read(KeepHistory);
    return value && value->Equals(1);
}

void TPhrasebookSettings::WriteKeepHistory(bool Keep)
{
    TAppSettings().WriteInt(KeepHistory, Keep ? 1 : 0);
}

std::size_t TPhrasebookSettings::ReadHistoryLimit()
{
    const std::optional<TSettingValue> value = TAppSettings().Read(HistoryLimit);
    // Missing, non-numeric, below 1, above 1e9 or fractional values give the default: 0 or 2.5
    // fall back, 500 gives 500. The upper bound keeps the cast within size_t.
    if (!value || !value->Number || *value->Number < 1 || *value->Number > 1e9 ||
        *value->Number != std::floor(*value->Number))
        return TStoredHistory::DefaultLimit;
    return static_cast<std::size_t>(*value->Number);
}

void TPhrasebookSettings::Apply(TStoredHistory& History)
{
    History.Keep = ReadKeepHistory();
    History.Limit = ReadHistoryLimit();
}
