#pragma once

inline constexpr const char* DetectorMissingText = "Language detection needs the package libcld2-0.";
// After the direction a detected language chose: "Spanish to English (detected)".
inline constexpr const char* DetectedSuffix = " (detected)";
