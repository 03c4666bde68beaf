#pragma once

#include <vector>

// How a setting's text is read.
enum TSettingKind {
    skFlag,     // 0 or 1 ("true" and "false" too, as Qt writes a bool)
    skCount,    // a whole number within the row's bounds
    skKey,      // a global key as Qt writes keys ("Ctrl+Alt+E"); empty turns the key off
    skLanguage, // an ISO 639-1 or 639-3 code; empty for the system's language
    skNumeric,  // read by its numeric meaning and never refused, as the oldest two settings always were
};

struct TSettingRow
{
    const char* Name;
    TSettingKind Kind;
    const char* Default; // the value while the setting is absent or cannot be read
    long Min = 0;        // skCount only
    long Max = 0;
};

// Every setting of QSettings("Halvark", "Parlino"): one row each. Adding a setting is a row here
// and a control in the Preferences window.
class TSettingsTable
{
public:
    static constexpr const char* AskStartup = "AskStartup";
    static constexpr const char* StayOnTop = "StayOnTop";
    static constexpr const char* TranslateSelectionKey = "TranslateSelectionKey";
    static constexpr const char* TranslateScreenKey = "TranslateScreenKey";
    static constexpr const char* SpeakSelectionKey = "SpeakSelectionKey";
    static constexpr const char* ReplaceSelectionKey = "ReplaceSelectionKey";
    static constexpr const char* ResultInPopup = "ResultInPopup";
    static constexpr const char* MyLanguage = "MyLanguage";
    static constexpr const char* DictionaryUnderTranslation = "DictionaryUnderTranslation";
    static constexpr const char* KeepHistory = "KeepHistory";
    static constexpr const char* HistoryLimit = "HistoryLimit";

    static constexpr const char* DefaultTranslateSelectionKey = "Ctrl+Alt+E";
    static constexpr const char* DefaultTranslateScreenKey = "Ctrl+Alt+O";
    static constexpr const char* DefaultSpeakSelectionKey = "Ctrl+Alt+S";
    static constexpr const char* DefaultReplaceSelectionKey = "Ctrl+Alt+Y";

    static const std::vector<TSettingRow>& Rows();
    // The row of Name; null for a name the table does not have.
    static const TSettingRow* Find(const char* Name);
};
