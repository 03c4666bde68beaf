#include "DirectionChoice.h"

#include "LanguageTexts.h"

namespace {

std::string NameOf(const std::string& Code)
{
    const TLanguage* language = FindLanguage(Code);
    return language ? language->Name : Code;
}

} // namespace

std::string DetectedDirectionText(const std::string& Pair, const std::string& LSep, bool Reverse)
{
    std::string from = NameOf(SourceLanguageCode(Pair, LSep));
    std::string to = NameOf(TargetLanguageCode(Pair, LSep));
    if (Reverse)
        std::swap(from, to);
    return from + " to " + to + DetectedSuffix;
}

TDirectionChoice ChooseDirection(const std::vector<std::string>& Pairs, int Current, const std::string& LSep,
                                 const TDetection& Detected, const TLanguage& My)
{
    TDirectionChoice choice;
    choice.Position = Current;
    if (!Detected.Sure || !Detected.Language || Current < 0 || Current >= static_cast<int>(Pairs.size()))
        return choice;
    const std::string& pair = Pairs[static_cast<std::size_t>(Current)];
    const TLanguage* source = FindLanguage(SourceLanguageCode(pair, LSep));
    const TLanguage* target = FindLanguage(TargetLanguageCode(pair, LSep));
    if (Detected.Language == source) {
        choice.Note = DetectedDirectionText(pair, LSep, false);
    } else if (Detected.Language == target) {
        choice.Reverse = true;
        choice.Note = DetectedDirectionText(pair, LSep, true);
    } else {
        for (std::size_t i = 0; i < Pairs.size(); ++i) {
            if (FindLanguage(SourceLanguageCode(Pairs[i], LSep)) == Detected.Language &&
                FindLanguage(TargetLanguageCode(Pairs[i], LSep)) == &My) {
                choice.Position = static_cast<int>(i);
                choice.Note = DetectedDirectionText(Pairs[i], LSep, false);
                break;
            }
        }
    }
    return choice;
}
