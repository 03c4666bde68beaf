#pragma once

// The status-line and message texts of a download's course.

#include <cstdint>
#include <string>

inline constexpr const char* ConnectingText = "Connecting...";
inline constexpr const char* DoneText = "Done.";
// After a streamed text that was stopped before its end.
inline constexpr const char* StoppedMark = "(stopped)";
inline constexpr const char* StoppedStatusText = "Stopped.";
inline constexpr const char* ErrorCaption = "Error";

// "Translating 45%." when the size is known (the percentage rounded to the nearest whole number,
// a half to the even neighbour), "Getting data 1026 Byte(s)." when TotalSize is 0 or below.
std::string ProgressText(int64_t Position, int64_t TotalSize);

// Name + " responded."
std::string ResolvedText(const std::string& Name);

// "Error: " + Error.
std::string ErrorStatusText(const std::string& Error);

// The message of the error box: for "unable to connect" in any letter case a six-line
// explanation (lines joined by CR LF, none after the last), otherwise Error alone.
std::string ErrorBoxText(const std::string& Error);
