#pragma once

#include "Languages.h"

#include <string>

// Which Tesseract language reads a screen area, from the source code of a language pair.

// Tesseract's name for an ISO 639-1 or 639-3 code (any case; a region or script after "-" or "_"
// is ignored when the whole code is not known): "en" and "eng" give "eng". Empty when unknown.
std::string TesseractLanguage(const std::string& Code);

// The folder of Tesseract's language data: $TESSDATA_PREFIX when set, else the first of the
// usual system folders that exists (the Debian one when none does).
std::string TessdataFolder();

bool LanguageDataInstalled(const std::string& TessdataFolder, const std::string& TesseractName);

struct TReadingLanguage {
    std::string Name; // what Tesseract reads with
    std::string Hint; // for the status line when the wanted language had to be replaced
};

// The language to read a pair's source with: its Tesseract language when its data is installed,
// else English with a hint naming the package that adds it. An unknown code reads English
// without a hint, since no package would help.
TReadingLanguage ChooseReadingLanguage(const std::string& Code, const std::string& TessdataFolder);
