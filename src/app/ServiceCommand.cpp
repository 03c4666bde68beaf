#include "ServiceCommand.h"

#include "AppTexts.h"
#include "ConfigFile.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "SimpleXml.h"

#include <cstdio>
#include <exception>

int AddServiceCommand(const std::string& Name)
{
    try {
        TServiceCatalogue catalogue;
        LoadServiceCatalogue(catalogue);
        const TServiceDefinition* service = catalogue.Find(Name);
        if (!service) {
            std::string names;
            for (const TServiceDefinition& known : catalogue.Services())
                names += (names.empty() ? "" : ", ") + known.Name;
            std::fprintf(stderr, "There is no service \"%s\"; the catalogue holds %s.\n", Name.c_str(), names.c_str());
            return 1;
        }
        if (!service->KeyPrompt.empty()) {
            std::fprintf(stderr, "%s needs a key: add it from the translator menu.\n", Name.c_str());
            return 1;
        }
        TSimpleXml document;
        const TConfigRead read = ReadConfig(document, ConfigReadName);
        if (!read.Problem.empty())
            std::fprintf(stderr, "%s\n", read.Problem.c_str());
        if (!read.Loaded)
            LoadDefaultConfig(document);
        if (const TSimpleXmlElem* held = FindService(document, Name))
            RememberCurrentService(document, ServicePosition(document, held));
        else
            AddService(document, *service, std::string());
        SaveConfig(document, ConfigWriteName);
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
}
