#pragma once

#include "DirectionChoice.h"

#include <memory>
#include <string>
#include <vector>

class TLanguageDetector;
class TSimpleXmlElem;

// The codes of a translator's language pairs as their value attributes write them, in order.
std::vector<std::string> PairCodes(const TSimpleXmlElem* Translator);

// The languages a text of the gestures is most likely in: the two of Translator's pair at Current
// and My, the user's own.
std::vector<std::string> DetectionCandidates(const TSimpleXmlElem* Translator, int Current, const TLanguage& My);

// The way Text goes with Translator, Current being the position of its current pair: the
// language of Text is detected among the current pair's two and My (the user's own), then
// ChooseDirection decides. Throws TDetectorMissing when the detector cannot be loaded.
TDirectionChoice ChooseTextDirection(TLanguageDetector& Detector, const TSimpleXmlElem* Translator, int Current,
                                     const std::string& Text, const TLanguage& My);

// The direction of the texts the desktop gestures send (the selection key, the screen reading,
// --translate), for the window. The detector's module is opened at the first text; where it
// cannot be, the current pair is used as it is and the first choice's Note says why.
class TGestureDirection
{
public:
    TDirectionChoice Choose(const TSimpleXmlElem* Translator, int Current, const std::string& Text,
                            const TLanguage& My);

    // The language of Text when it is sure, else null (also without the detector).
    const TLanguage* SureLanguage(const TSimpleXmlElem* Translator, int Current, const std::string& Text,
                                  const TLanguage& My);

    TLanguageDetector& Detector() { return *FDetector; }

    explicit TGestureDirection(const std::string& ModuleFile = PARLINO_CLD2_PLUGIN);
    ~TGestureDirection();

private:
    std::unique_ptr<TLanguageDetector> FDetector;
    bool FMissingSaid = false;
};
