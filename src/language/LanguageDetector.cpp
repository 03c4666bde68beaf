/*
 * Resolves the candidate codes to languages, binds CLD2's guess function the first time it is
 * needed, and hands DetectLanguage a guess that runs it over the text with the given hints.
 */
#include "LanguageDetector.h"

#include "LanguageTexts.h"

#include <algorithm>
#include <climits>

TDetection TLanguageDetector::Detect(const std::string& Text, const std::vector<std::string>& Candidates)
{
    if (!FGuess) {
        try {
            FGuess = reinterpret_cast<TCld2GuessFunction>(FModule.Symbol(Cld2GuessSymbol, DetectorMissingText));
        } catch (const std::runtime_error& Error) {
            throw TDetectorMissing(Error.what());
        }
    }
    std::vector<const TLanguage*> candidates;
    for (const std::string& code : Candidates)
        candidates.push_back(FindLanguage(code));
    // The entry point takes an int length, so a longer text is guessed on its first INT_MAX bytes
    // only.
    const int length = static_cast<int>(std::min<std::size_t>(Text.size(), INT_MAX));
    const TGuess guess = [&](const std::string& Hints) {
        TCld2Guess result{};
        FGuess(Text.data(), length, Hints.c_str(), &result);
        return result;
    };
    return DetectLanguage(guess, candidates);
}
