#include "ServiceCommand.h"

#include "AppTexts.h"
#include "ConfigFile.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "ModelList.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "SimpleXml.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace
{

// The model to use of the ones the service's server lists: Model when the server has it, else
// the first. Throws with the server's state when there is none to take.
std::string PickModel(const TServiceDefinition& Service, const std::string& Model)
{
    const std::string Address = GetChildValue(&Service.Translator(), KeyModels);
    const TModelListing Listing = FetchModelNames(Address);
    if (!Listing.Answered)
        throw std::runtime_error(NothingAnswersText(Address, GetChildValue(&Service.Translator(), KeyServer)));
    if (Listing.Names.empty())
        throw std::runtime_error(Service.Name + ": " + Listing.Error);
    if (Model.empty())
        return Listing.Names.front();
    for (const std::string& Name : Listing.Names)
        if (Name == Model)
            return Name;
    std::string Names;
    for (const std::string& Name : Listing.Names)
        Names += (Names.empty() ? "" : ", ") + Name;
    throw std::runtime_error("The server of " + Service.Name + " has no model \"" + Model + "\"; it has " + Names +
                             ".");
}

void SetModel(TSimpleXmlElem* Translator, const std::string& Model)
{
    if (TSimpleXmlElem* Element = FindChild(Translator, KeyModel))
        Element->SetValue(Model);
}

} // namespace

void AddReadyService(const std::string& Name, const std::string& Model)
{
    TServiceCatalogue catalogue;
    LoadServiceCatalogue(catalogue);
    const TServiceDefinition* service = catalogue.Find(Name);
    if (!service) {
        std::string names;
        for (const TServiceDefinition& known : catalogue.Services())
            names += (names.empty() ? "" : ", ") + known.Name;
        throw std::runtime_error("There is no service \"" + Name + "\"; the catalogue holds " + names + ".");
    }
    if (!service->KeyPrompt.empty())
        throw std::runtime_error(Name + " needs a key: add it from the translator menu.");
    const bool Listed = FindChild(&service->Translator(), KeyModels) != nullptr;
    if (!Model.empty() && !Listed)
        throw std::runtime_error(Name + " has no models to choose from.");
    // Asked before the file is read: nothing is added when the server is not there.
    const std::string model = Listed ? PickModel(*service, Model) : std::string();
    TSimpleXml document;
    const TConfigRead read = ReadConfig(document, ConfigReadName);
    // What was wrong with the file is said; the service then goes into the built-in default.
    if (!read.Problem.empty())
        std::fprintf(stderr, "%s\n", read.Problem.c_str());
    if (!read.Loaded)
        LoadDefaultConfig(document);
    if (TSimpleXmlElem* held = FindService(document, Name)) {
        RememberCurrentService(document, ServicePosition(document, held));
        if (!Model.empty())
            SetModel(held, model);
    } else {
        TSimpleXmlElem* added = AddService(document, *service, std::string());
        if (Listed)
            SetModel(added, model);
    }
    SaveConfig(document, ConfigWriteName);
}

int AddServiceCommand(const std::string& Name, const std::string& Model)
{
    try {
        AddReadyService(Name, Model);
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
}
