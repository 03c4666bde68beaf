/*
 * Tells the language of a command-line text. The candidate languages come from the current
 * translator's remembered pair and the user's language, and the detector picks among them for the
 * words given or for standard input.
 */
#include "DetectCommand.h"

#include "LanguageDetector.h"
#include "PrintCommand.h"
#include "SimpleXml.h"
#include "TextDirection.h"
#include "TranslatorSelection.h"

#include <ostream>

int DetectCommand(const std::string& ConfigFileName, const std::vector<std::string>& Texts, std::istream& In,
                  std::ostream& Out, std::ostream& Err, TLanguageDetector& Detector, const TLanguage& My)
{
    TSimpleXml XML;
    const TSimpleXmlElem* translator = LoadCurrentTranslator(XML, ConfigFileName);
    // With no current translator the pair position is -1, leaving the candidates to what
    // DetectionCandidates makes of no pair and My.
    const std::vector<std::string> candidates =
        DetectionCandidates(translator, translator ? TTranslatorSelection::RememberedPair(translator) : -1, My);

    TDetection detection;
    try {
        detection = Detector.Detect(CommandText(Texts, In), candidates);
    } catch (const TDetectorMissing& Missing) {
        Err << "parlino: " << Missing.what() << "\n";
        return 1;
    }
    if (!detection.Language) {
        Err << "parlino: No language could be told.\n";
        return 1;
    }
    Out << detection.Language->Code() << '\t' << detection.Language->Name << '\t'
        << (detection.Sure ? "sure" : "not sure") << '\n';
    Out.flush();
    return Out ? 0 : 1;
}
