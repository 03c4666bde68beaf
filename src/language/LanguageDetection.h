#pragma once

#include "Cld2Guess.h"
#include "Languages.h"

#include <functional>
#include <string>
#include <vector>

// The language of a text, as far as it can be told.
struct TDetection
{
    const TLanguage* Language = nullptr; // the likeliest language; null when none could be told
    bool Sure = false;                   // false when the text is too short or the languages close
};

// One CLD2 guess at the text being detected, with Hints ("es,en", or empty for none).
using TGuess = std::function<TCld2Guess(const std::string& Hints)>;

// Judges CLD2's guesses. CLD2 is made for long texts: on a few words it often picks a close
// neighbour (Galician for Spanish) or a language it is given as a hint though the text is in
// another. So the text is guessed without hints and with the candidates as hints (the pair's two
// languages, the user's own); a language both agree on, or that only one of them can tell, is
// sure. A hint that makes CLD2 name a language the text fits worse (a lower score) is ignored; one
// that fits as well may settle a choice between close languages, and makes any other choice not
// sure. A language that no candidate backs and whose close neighbour fits as well is not sure.
TDetection DetectLanguage(const TGuess& Guess, const std::vector<const TLanguage*>& Candidates);
