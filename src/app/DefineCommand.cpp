/*
 * Answers a dictionary lookup from the command line. It finds a dictionary service in the config,
 * or uses the carried one, and joins the request's words into one headword. It runs the call with
 * the request's pair or the service's remembered one and prints the entries. When the lookup fails
 * for want of an entry, a second question to the server for near words may add a suggestion line.
 */
#include "DefineCommand.h"

#include "ConfigFile.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DictClient.h"
#include "DictLookup.h"
#include "RequestComposition.h"
#include "DictPage.h"
#include "ServiceCall.h"
#include "ServiceEdits.h"
#include "SimpleXml.h"

#include <ostream>

namespace {

const TSimpleXmlElem* DictionaryService(const TSimpleXml& XML)
{
    // The first translator whose answer kind is the dictionary one wins; later ones are never
    // looked at.
    for (const TSimpleXmlElem* translator : NamedTranslators(XML))
        if (GetChildValue(translator, KeyAnswer) == AnswerDict)
            return translator;
    return nullptr;
}

} // namespace

int DefineCommand(const std::string& ConfigFileName, const TDefineRequest& Request, std::ostream& Out,
                  std::ostream& Err, const TServiceCall& Call, const TSimpleXmlElem* Carried)
{
    TSimpleXml XML;
    if (!LoadConfig(XML, ConfigFileName))
        LoadDefaultConfig(XML);
    const TSimpleXmlElem* service = DictionaryService(XML);
    if (!service)
        service = Carried;
    if (!service) {
        Err << "parlino: There is no dictionary service.\n";
        return 1;
    }
    std::string word;
    for (const std::string& part : Request.Words)
        word += (word.empty() ? "" : " ") + part;
    word = TrimControl(word);
    const std::string pair = Request.Pair.empty() ? TServiceCall::RememberedPair(service) : Request.Pair;

    const TServiceCallResult result = Call.Run(service, pair, word);
    if (result.Ok) {
        Out << result.Text << '\n';
        Out.flush();
        // Success is 0 only when writing to Out did not fail.
        return Out ? 0 : 1;
    }
    Err << "parlino: " << result.Error << "\n";
    if (result.Error == NoEntryText(word)) {
        // Near words, when the server has any, are worth the second question.
        const std::string database = DictDatabaseOfPair(pair, GetChildValue(service, KeyLSep));
        std::string error;
        const TDictAnswer near =
            TDictClient().Ask(DictMatchUrl(GetChildValue(service, KeyUrl), word, database), error);
        const std::string suggestions = DidYouMeanText(DictSuggestions(near.Matches, word));
        if (!suggestions.empty())
            Err << "parlino: " << suggestions << "\n";
    }
    return 1;
}
