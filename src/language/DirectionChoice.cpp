/*
 * Picks the direction of one translation request from the detected language of its text and builds
 * the status-line note for it. ChooseDirection starts from the current pair as it is and changes
 * it only for a sure detection.
 */
#include "DirectionChoice.h"

#include "ConfigLookups.h"
#include "LanguageTexts.h"

namespace {

std::string NameOf(const std::string& Code)
{
    // A code with no known language stands for itself, so the note still names both sides.
    const TLanguage* language = FindLanguage(Code);
    return language ? language->Name : Code;
}

} // namespace

std::string DetectedDirectionText(const std::string& Pair, const std::string& LSep, bool Reverse)
{
    const TPairCodes codes = SplitPairCodes(Pair, LSep);
    std::string from = NameOf(codes.From);
    std::string to = NameOf(codes.To);
    if (Reverse)
        std::swap(from, to);
    return from + " to " + to + DetectedSuffix;
}

TDirectionChoice ChooseDirection(const std::vector<std::string>& Pairs, int Current, const std::string& LSep,
                                 const TDetection& Detected, const TLanguage& My)
{
    TDirectionChoice choice;
    choice.Position = Current;
    // An unsure or empty detection, or a Current outside Pairs, keeps the current pair with
    // Reverse false and no note.
    if (!Detected.Sure || !Detected.Language || Current < 0 || Current >= static_cast<int>(Pairs.size()))
        return choice;
    const std::string& pair = Pairs[static_cast<std::size_t>(Current)];
    const TPairCodes codes = SplitPairCodes(pair, LSep);
    const TLanguage* source = FindLanguage(codes.From);
    const TLanguage* target = FindLanguage(codes.To);
    if (Detected.Language == source) {
        choice.Note = DetectedDirectionText(pair, LSep, false);
    } else if (Detected.Language == target) {
        choice.Reverse = true;
        choice.Note = DetectedDirectionText(pair, LSep, true);
    } else {
        // The first pair in menu order from the detected language to My wins: with pairs "en-es"
        // and "fr-en", current 0, French detected and My English, Position becomes 1. When no pair
        // matches, Position stays Current and Note stays empty.
        for (std::size_t i = 0; i < Pairs.size(); ++i) {
            const TPairCodes other = SplitPairCodes(Pairs[i], LSep);
            if (FindLanguage(other.From) == Detected.Language && FindLanguage(other.To) == &My) {
                choice.Position = static_cast<int>(i);
                choice.Note = DetectedDirectionText(Pairs[i], LSep, false);
                break;
            }
        }
    }
    return choice;
}
