#pragma once

#include "SettingsTable.h"

#include <optional>
#include <string>

// A setting as read back: present only when it was stored as an integer or as text. Text is
// taken by its numeric meaning ("1" equals 1); text that is no number equals no number at all.
struct TSettingValue
{
    std::optional<double> Number;

    bool Equals(long long Value) const { return Number && *Number == static_cast<double>(Value); }
};

// The program's own settings, QSettings("Halvark", "Parlino").
class TAppSettings
{
public:
    static constexpr const char* AskStartup = TSettingsTable::AskStartup;
    static constexpr const char* StayOnTop = TSettingsTable::StayOnTop;
    static constexpr const char* TranslateSelectionKey = TSettingsTable::TranslateSelectionKey;
    static constexpr const char* TranslateScreenKey = TSettingsTable::TranslateScreenKey;
    static constexpr const char* ResultInPopup = TSettingsTable::ResultInPopup;
    static constexpr const char* ReplaceSelectionKey = TSettingsTable::ReplaceSelectionKey;
    static constexpr const char* SpeakSelectionKey = TSettingsTable::SpeakSelectionKey;
    // The user's own language, an ISO 639-1 or 639-3 code; empty for the system locale's.
    static constexpr const char* MyLanguage = TSettingsTable::MyLanguage;

    // Never fails: a value that is missing, of another type or unreadable is absent.
    std::optional<TSettingValue> Read(const std::string& Name) const;

    // A value as text, whatever it was stored as; empty when absent or unreadable.
    std::optional<std::string> ReadText(const std::string& Name) const;

    // Writes an integer; throws std::runtime_error when the settings cannot be stored.
    void WriteInt(const std::string& Name, int Value);

    // Whether the window stays on top (the value equals 1); empty when the value is absent.
    std::optional<bool> ReadStayOnTop() const;
    void WriteStayOnTop(bool OnTop);

    // Whether the desktop gestures show their result in the pop-up at the pointer: yes unless the
    // value is 0.
    bool ReadResultInPopup() const;
};
