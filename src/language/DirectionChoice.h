#pragma once

#include "LanguageDetection.h"

#include <string>
#include <vector>

// The way one request goes, chosen from the language of its text.
struct TDirectionChoice
{
    int Position = -1;    // the service's pair to use: the current one, or another for this request
    bool Reverse = false; // the pair the other way round, exactly as Reverse sends it
    std::string Note;     // for the status line: "Spanish to English (detected)"; empty when the
                          // detection decided nothing
};

// Pairs: the service's pair codes in menu order, split at the first character of LSep;
// Current: the position of the current pair. A text in the current pair's target language goes
// the reverse way; one in neither of its languages goes by the service's pair from that language
// to My (the user's own) where there is one; anything else, and every detection that is not
// sure, goes by the current pair as it is.
TDirectionChoice ChooseDirection(const std::vector<std::string>& Pairs, int Current, const std::string& LSep,
                                 const TDetection& Detected, const TLanguage& My);

// "Spanish to English (detected)" for a pair code, the other way round when Reverse. A code that
// names no known language appears as it is written.
std::string DetectedDirectionText(const std::string& Pair, const std::string& LSep, bool Reverse);
