#pragma once

#include <string>

inline constexpr const char* SpeechMissingText = "Speaking needs the package libqt6texttospeech6.";

inline std::string NoVoiceText(const std::string& Language)
{
    return "No voice for " + Language + ".";
}

inline std::string CannotSpeakText(const std::string& Problem)
{
    return "Cannot speak: " + Problem;
}
