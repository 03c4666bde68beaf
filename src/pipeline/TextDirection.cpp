/*
 * Detects which language a text is in and picks the translation direction from that. The candidate
 * languages are the current pair's two plus the user's own; the detector chooses among them, and
 * ChooseDirection decides. TGestureDirection owns one detector. When the detector throws
 * TDetectorMissing, Choose keeps the current pair, and only the first such choice carries the
 * reason.
 */
#include "TextDirection.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "LanguageDetector.h"
#include "SimpleXml.h"
#include "TranslatorSelection.h"

std::vector<std::string> PairCodes(const TSimpleXmlElem* Translator)
{
    std::vector<std::string> codes;
    const TSimpleXmlElems* pairs = FindChildItems(Translator, KeyLangPair);
    // A translator with no pair children gives an empty list, since the loop checks pairs before
    // Count().
    for (int i = 0; pairs && i < pairs->Count(); ++i)
        codes.push_back(TTranslatorSelection::PairCode(Translator, i));
    return codes;
}

std::vector<std::string> DetectionCandidates(const TSimpleXmlElem* Translator, int Current, const TLanguage& My)
{
    const std::vector<std::string> pairs = PairCodes(Translator);
    const std::string lsep = GetChildValue(Translator, KeyLSep);
    std::vector<std::string> candidates;
    // If Current is out of range, for example -1, the only candidate is My's code.
    if (Current >= 0 && Current < static_cast<int>(pairs.size())) {
        const TPairCodes codes = SplitPairCodes(pairs[static_cast<std::size_t>(Current)], lsep);
        // The order is From, To, then My, with no removal of duplicates when My matches one of the
        // pair.
        candidates = {codes.From, codes.To};
    }
    candidates.push_back(My.Code());
    return candidates;
}

TDirectionChoice ChooseTextDirection(TLanguageDetector& Detector, const TSimpleXmlElem* Translator, int Current,
                                     const std::string& Text, const TLanguage& My)
{
    const TDetection detection = Detector.Detect(Text, DetectionCandidates(Translator, Current, My));
    return ChooseDirection(PairCodes(Translator), Current, GetChildValue(Translator, KeyLSep), detection, My);
}

const TLanguage* TGestureDirection::SureLanguage(const TSimpleXmlElem* Translator, int Current,
                                                 const std::string& Text, const TLanguage& My)
{
    try {
        const TDetection detection = FDetector->Detect(Text, DetectionCandidates(Translator, Current, My));
        // An unsure detection gives null even when it names a language.
        return detection.Sure ? detection.Language : nullptr;
    } catch (const TDetectorMissing&) {
        return nullptr;
    }
}

TGestureDirection::TGestureDirection(const std::string& ModuleFile)
    : FDetector(std::make_unique<TLanguageDetector>(ModuleFile))
{
}

TGestureDirection::~TGestureDirection() = default;

TDirectionChoice TGestureDirection::Choose(const TSimpleXmlElem* Translator, int Current, const std::string& Text,
                                           const TLanguage& My)
{
    try {
        return ChooseTextDirection(*FDetector, Translator, Current, Text, My);
    } catch (const TDetectorMissing& Missing) {
        TDirectionChoice choice;
        // The current pair is kept as it is: Position is Current and the other fields keep their
        // defaults.
        choice.Position = Current;
        // FMissingSaid makes the detector's message appear once; later misses set no Note here.
        if (!FMissingSaid)
            choice.Note = Missing.what();
        FMissingSaid = true;
        return choice;
    }
}
