/*
 * Runs one translation on the terminal: it loads the configuration, settles the service and the
 * pair, gathers the text and writes the answer or a reason. PrintCommand checks in order that a
 * named service exists, that some service is current, and that a named pair is one of the
 * service's codes or that the service remembers a pair. Only after all of these does it read the
 * text, so a request that fails them never reads standard input. Without a named pair, the
 * detected language picks the pair and its direction. Streamed pieces go straight to Out.
 */
#include "PrintCommand.h"

#include "ConfigFile.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "LanguageDetector.h"
#include "ServiceCall.h"
#include "ServiceEdits.h"
#include "SimpleXml.h"
#include "TextDirection.h"
#include "TranslatorSelection.h"

#include <algorithm>
#include <string>
#include <iterator>
#include <istream>
#include <ostream>

namespace {

// A list of names for a message: "A", "B", "C".
std::string Listed(const std::vector<std::string>& Names)
{
    // Each name is quoted and joined by ", ": {"a","b"} gives "a", "b" in quotes; an empty list
    // gives the word none.
    std::string list;
    for (const std::string& name : Names)
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list.empty() ? "none" : list;
}

} // namespace

std::string CommandText(const std::vector<std::string>& Words, std::istream& In)
{
    std::string text;
    if (Words.empty()) {
        // Reads In to its end, so the command waits until the piped input closes.
        text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
        // The line end that echo and a text file put after the last line is no part of the text.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
    } else {
        // Words {"good","day"} give "good day"; no blank is put before the first word.
        for (const std::string& word : Words)
            text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

TSimpleXmlElem* LoadCurrentTranslator(TSimpleXml& XML, const std::string& ConfigFileName)
{
    // An unreadable file falls back to the built-in default, so a usable document is always
    // loaded.
    if (!LoadConfig(XML, ConfigFileName))
        LoadDefaultConfig(XML);
    TTranslatorSelection selection;
    selection.BuildTranslatorCatalogue(&XML);
    // Null when the catalogue has no current service; PrintCommand reports that case.
    return selection.FTranslator;
}

int PrintCommand(const std::string& ConfigFileName, const TPrintRequest& Request, std::istream& In,
                 std::ostream& Out, std::ostream& Err, const TServiceCall& Call, TLanguageDetector& Detector,
                 const TLanguage& My)
{
    TSimpleXml XML;
    const TSimpleXmlElem* translator = LoadCurrentTranslator(XML, ConfigFileName);

    if (!Request.Service.empty()) {
        // A named service replaces the current one; the names are gathered for the error message.
        translator = FindService(XML, Request.Service);
        std::vector<std::string> names;
        for (const TSimpleXmlElem* element : NamedTranslators(XML))
            names.push_back(GetChildValue(element, KeyName));
        if (!translator) {
            Err << "parlino: There is no service \"" << Request.Service << "\"; the configuration has " << Listed(names)
                << ".\n";
            return 1;
        }
    }
    if (!translator) {
        Err << "parlino: The configuration has no service.\n";
        return 1;
    }

    const std::string serviceName = GetChildValue(translator, KeyName);
    std::string pair = Request.Pair;
    if (!pair.empty()) {
        // The pair must equal one of the service's codes exactly.
        const std::vector<std::string> codes = PairCodes(translator);
        if (std::find(codes.begin(), codes.end(), pair) == codes.end()) {
            Err << "parlino: The service \"" << serviceName << "\" has no pair \"" << pair << "\"; it has "
                << Listed(codes) << ".\n";
            return 1;
        }
    } else if (TServiceCall::RememberedPair(translator).empty()) {
        Err << "parlino: The service \"" << serviceName << "\" remembers no language pair; name one with --pair.\n";
        return 1;
    }

    const std::string text = CommandText(Request.Texts, In);
    bool reverse = false;
    // Direction detection runs only without a named pair; a named pair is always sent forward.
    if (pair.empty()) {
        try {
            const int remembered = TTranslatorSelection::RememberedPair(translator);
            const TDirectionChoice choice = ChooseTextDirection(Detector, translator, remembered, text, My);
            pair = TTranslatorSelection::PairCode(translator, choice.Position);
            reverse = choice.Reverse;
        } catch (const TDetectorMissing& Missing) {
            // Translated the remembered way, as without detection; the reason is said all the same.
            Err << "parlino: " << Missing.what() << "\n";
        }
    }

    // A streamed answer goes out as it comes; what came before an error stays printed.
    TServiceCall streaming = Call;
    // Tells the ending code whether pieces were already printed, so the answer is not printed
    // twice.
    bool streamed = false;
    streaming.OnText = [&](const std::string& piece) {
        streamed = true;
        Out << piece;
        Out.flush();
    };
    const TServiceCallResult result = streaming.Run(translator, pair, text, reverse);
    if (!result.Ok) {
        // Ends the partial line so the error does not run on after it.
        if (streamed)
            Out << '\n';
        Out.flush();
        Err << "parlino: " << serviceName << ": " << result.Error << "\n";
        return 1;
    }
    if (!streamed)
        Out << result.Text;
    Out << '\n';
    Out.flush();
    // A write failure on Out, such as a closed pipe, still turns into exit code 1.
    return Out ? 0 : 1;
}
