/*
 * Lets the user pick the model a catalogue service translates with. The service's model-list
 * address is asked for its names, which are offered, numbered, in a text prompt. The answer, a
 * name or a number, chooses one. SetServiceModel then writes the choice into a translator's model
 * element.
 */
#include "ModelChoice.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "Dialogs.h"
#include "ModelList.h"
#include "RequestComposition.h"
#include "ServiceCatalogue.h"
#include "SimpleXml.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace
{

constexpr const char* ModelChoiceCaption = "Add a service";

// A name as typed, or its number in the list ("2"); empty for neither.
std::string PickedName(const std::vector<std::string>& Names, const std::string& Answer)
{
    if (std::find(Names.begin(), Names.end(), Answer) != Names.end())
        return Answer;
    const auto digit = [](unsigned char C) { return std::isdigit(C) != 0; };
    // Fewer than four digits keeps stoul in range. With three names, "2" gives the second, while
    // "0" and "4" give nothing.
    if (!Answer.empty() && Answer.size() < 4 && std::all_of(Answer.begin(), Answer.end(), digit)) {
        const std::size_t number = std::stoul(Answer);
        if (number >= 1 && number <= Names.size())
            return Names[number - 1];
    }
    return {};
}

} // namespace

std::string ModelChoicePrompt(const std::string& ServiceName, const std::string& Names)
{
    return "The models " + ServiceName + " has:\n" + Names + "\nThe model to translate with (its name or number):";
}

bool ChooseServiceModel(const TServiceDefinition& Service, TDialogs& Dialogs, std::string& Model)
{
    const std::string address = GetChildValue(&Service.Translator(), KeyModels);
    // A service with no model-list address needs no choice: the result is success with an empty
    // model.
    if (address.empty()) {
        Model.clear();
        return true;
    }
    const TModelListing listing = FetchModelNames(address);
    // A server that does not answer and an answer listing no models are told apart: the first
    // error names the server, the second gives the listing's own error.
    if (!listing.Answered) {
        const std::string server = GetChildValue(&Service.Translator(), KeyServer);
        Dialogs.ShowError(ModelChoiceCaption, NothingAnswersText(address, server));
        return false;
    }
    if (listing.Names.empty()) {
        Dialogs.ShowError(ModelChoiceCaption, Service.Name + ": " + listing.Error);
        return false;
    }
    std::string names;
    for (std::size_t i = 0; i < listing.Names.size(); ++i)
        names += std::to_string(i + 1) + ". " + listing.Names[i] + "\n";
    std::string answer = listing.Names.front();
    if (!Dialogs.AskText(ModelChoicePrompt(Service.Name, names), answer))
        return false;
    const std::string picked = PickedName(listing.Names, TrimControl(answer));
    if (picked.empty()) {
        Dialogs.ShowError(ModelChoiceCaption, "The server of " + Service.Name + " has no model \"" + answer + "\".");
        return false;
    }
    Model = picked;
    return true;
}

void SetServiceModel(TSimpleXmlElem* Translator, const std::string& Model)
{
    // An empty model, or a translator without a model element, leaves the translator as it was.
    if (TSimpleXmlElem* element = Model.empty() ? nullptr : FindChild(Translator, KeyModel))
        element->SetValue(Model);
}
