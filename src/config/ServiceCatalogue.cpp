/*
 * Parses each ready service definition into a document of its own, checks that its root is a named
 * translator element, and keeps it with the name, description and key prompt read from it. Find
 * and Missing search the kept definitions by exact name.
 */
#include "ServiceCatalogue.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "SimpleXml.h"

#include <stdexcept>

TSimpleXmlElem& TServiceDefinition::Translator() const
{
    return Definition->Root();
}

const TServiceDefinition& TServiceCatalogue::Add(const std::string& Text)
{
    // The text is parsed before any check, so malformed text throws from LoadFromString and
    // nothing is appended.
    auto definition = std::make_shared<TSimpleXml>();
    definition->LoadFromString(Text);
    const TSimpleXmlElem& root = definition->Root();
    // The root's name is upper-cased as the lookups do, so "translator" in any letter case passes.
    if (UpperCaseAZ(root.Name()) != KeyTranslator)
        throw std::invalid_argument("A service definition is a translator element, not \"" + root.Name() + "\".");
    TServiceDefinition service;
    service.Name = GetChildValue(&root, KeyName);
    if (service.Name.empty())
        throw std::invalid_argument("A service definition has no name.");
    service.Description = GetChildValue(&root, KeyDescription);
    service.KeyPrompt = GetChildValue(&root, KeyKeyPrompt);
    service.Definition = std::move(definition);
    FServices.push_back(std::move(service));
    return FServices.back();
}

const TServiceDefinition* TServiceCatalogue::Find(const std::string& Name) const
{
    for (const TServiceDefinition& service : FServices)
        if (service.Name == Name)
            return &service;
    return nullptr;
}

std::vector<const TServiceDefinition*> TServiceCatalogue::Missing(const TSimpleXml& Document) const
{
    std::vector<const TServiceDefinition*> missing;
    // A definition counts as present when any named translator in Document has exactly its name.
    for (const TServiceDefinition& service : FServices)
        if (!HoldsService(Document, service.Name))
            missing.push_back(&service);
    return missing;
}
