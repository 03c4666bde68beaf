#pragma once

#include <string>

inline constexpr const char* NoTextFoundText = "No text found in the area.";

// The status hint when the reading language has no data installed and English is read instead.
inline std::string MissingLanguageText(const std::string& TesseractName)
{
    return "Read as English: the package tesseract-ocr-" + TesseractName + " adds the language " +
           TesseractName + ".";
}

// The reading engine's library is not installed.
inline constexpr const char* ReadingMissingText = "Screen reading needs the package libtesseract5.";
