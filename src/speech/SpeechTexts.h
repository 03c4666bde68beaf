/*
 * Builds the status-line sentences that speech shows when it cannot work or has no voice for the
 * language asked for.
 */
#pragma once

#include <string>

inline constexpr const char* SpeechMissingText = "Speaking needs the package libqt6texttospeech6.";

inline std::string NoVoiceText(const std::string& Language)
{
    return "No voice for " + Language + ".";
}

// Problem: the engine's own words ("Connection to speech-dispatcher failed").
inline std::string CannotSpeakText(const std::string& Problem)
{
    // A full stop is added only when one is missing: "failed" gives "Cannot speak: failed." and
    // "failed." is kept as it is.
    const bool stop = !Problem.empty() && Problem.back() == '.';
    return "Cannot speak: " + Problem + (stop ? "" : ".");
}
