#include "ServiceCommand.h"

#include "AppTexts.h"
#include "ConfigFile.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "SimpleXml.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

void AddReadyService(const std::string& Name)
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
    TSimpleXml document;
    const TConfigRead read = ReadConfig(document, ConfigReadName);
    // What was wrong with the file is said; the service then goes into the built-in default.
    if (!read.Problem.empty())
        std::fprintf(stderr, "%s\n", read.Problem.c_str());
    if (!read.Loaded)
        LoadDefaultConfig(document);
    if (const TSimpleXmlElem* held = FindService(document, Name))
        RememberCurrentService(document, ServicePosition(document, held));
    else
        AddService(document, *service, std::string());
    SaveConfig(document, ConfigWriteName);
}

int AddServiceCommand(const std::string& Name)
{
    try {
        AddReadyService(Name);
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
}
