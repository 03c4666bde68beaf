#include "LanguageDetection.h"

#include <algorithm>
#include <cstring>

namespace {

// Languages CLD2 tells apart badly on a short text (its own "close sets").
const std::vector<std::vector<std::string>> CloseLanguages = {
    {"es", "gl"}, {"id", "ms"}, {"bs", "hr", "sr"}, {"da", "no"}, {"cs", "sk"}, {"hi", "mr", "ne"},
};

// How far the first language must lead the second, in percent of the text, to count.
constexpr int ClearLead = 30;

// CLD2's first language when it names one we know.
const TLanguage* First(const TCld2Guess& Guess)
{
    if (Guess.Percents[0] <= 0 || std::strcmp(Guess.Codes[0], "un") == 0)
        return nullptr;
    return FindLanguage(Guess.Codes[0]);
}

bool Clear(const TCld2Guess& Guess)
{
    return First(Guess) && Guess.Reliable && Guess.Percents[0] - Guess.Percents[1] >= ClearLead;
}

// A hint can make CLD2 name a language the text fits worse: its score for the text then falls
// below the score of the language it finds unaided.
bool Forced(const TCld2Guess& Hinted, const TCld2Guess& Plain)
{
    return Hinted.Scores[0] < Plain.Scores[0];
}

bool Contains(const std::vector<const TLanguage*>& Languages, const TLanguage* Language)
{
    return std::find(Languages.begin(), Languages.end(), Language) != Languages.end();
}

std::vector<const TLanguage*> Neighbours(const TLanguage* Language)
{
    std::vector<const TLanguage*> neighbours;
    for (const auto& set : CloseLanguages) {
        if (std::find(set.begin(), set.end(), Language->Code()) == set.end())
            continue;
        for (const std::string& code : set)
            if (code != Language->Code())
                neighbours.push_back(FindLanguage(code));
    }
    return neighbours;
}

bool AreClose(const TLanguage* A, const TLanguage* B)
{
    return Contains(Neighbours(A), B);
}

std::string Hints(const std::vector<const TLanguage*>& Candidates)
{
    std::string hints;
    for (const TLanguage* language : Candidates)
        hints += (hints.empty() ? "" : ",") + language->Code();
    return hints;
}

} // namespace

TDetection DetectLanguage(const TGuess& Guess, const std::vector<const TLanguage*>& GivenCandidates)
{
    // CLD2 boosts four hints at most, and none when given more.
    std::vector<const TLanguage*> candidates;
    for (const TLanguage* language : GivenCandidates)
        if (language && !Contains(candidates, language) && candidates.size() < 4)
            candidates.push_back(language);

    const TCld2Guess plain = Guess(std::string());
    TDetection result{First(plain), Clear(plain)};
    if (!candidates.empty()) {
        const TCld2Guess hinted = Guess(Hints(candidates));
        const TLanguage* language = First(hinted);
        if (!result.Language) {
            // The hints found what the plain guess could not: only a candidate counts.
            result = {language, Clear(hinted) && Contains(candidates, language)};
        } else if (language && language != result.Language && !Forced(hinted, plain)) {
            // A hint may settle a choice between close languages, never overrule another one.
            const bool settles = Contains(candidates, language) && !Contains(candidates, result.Language) &&
                                 AreClose(language, result.Language);
            result = settles ? TDetection{language, Clear(hinted)} : TDetection{result.Language, false};
        } else if (language) {
            result.Sure = result.Sure || Clear(hinted);
        }
        // A hinted guess that found nothing leaves the plain one as it is.
    }
    if (result.Sure && !Contains(candidates, result.Language)) {
        // Not backed by a candidate: a close neighbour that CLD2 takes as readily makes it a toss.
        for (const TLanguage* neighbour : Neighbours(result.Language)) {
            const TCld2Guess other = Guess(neighbour->Code());
            if (First(other) == neighbour && Clear(other) && !Forced(other, plain))
                result.Sure = false;
        }
    }
    return result;
}
