#pragma once

#include "LanguageDetection.h"
#include "LazyLibrary.h"

#include <stdexcept>
#include <string>
#include <vector>

// The detector cannot work on this computer (CLD2's library is missing); what() says which
// package adds it.
class TDetectorMissing : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Detects the language of a text with CLD2, whose module is opened at the first detection, so a
// start does not pay for it.
class TLanguageDetector
{
public:
    // ModuleFile: the detector module's file name (another one only in tests).
    explicit TLanguageDetector(const std::string& ModuleFile = PARLINO_CLD2_PLUGIN) : FModule(ModuleFile) {}

    // Candidates: codes in any form (a pair's halves, the user's own language); unknown ones are
    // left out. Throws TDetectorMissing when CLD2 cannot be loaded.
    TDetection Detect(const std::string& Text, const std::vector<std::string>& Candidates);

    bool Loaded() const { return FModule.Loaded(); }

private:
    TLazyLibrary FModule;
    TCld2GuessFunction FGuess = nullptr;
};
