#pragma once

#include <cstddef>

class TStoredHistory;

// The settings of the history kept across runs, among the program's own (TAppSettings).
class TPhrasebookSettings
{
public:
    static constexpr const char* KeepHistory = "KeepHistory";
    static constexpr const char* HistoryLimit = "HistoryLimit";

    // On only when the value equals 1: the history stays off the disk unless asked for.
    static bool ReadKeepHistory();
    // Throws std::runtime_error when the settings cannot be stored.
    static void WriteKeepHistory(bool Keep);
    // A positive whole number, else the default.
    static std::size_t ReadHistoryLimit();

    // History takes both settings.
    static void Apply(TStoredHistory& History);
};
