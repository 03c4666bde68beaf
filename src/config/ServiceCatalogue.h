#pragma once

#include <memory>
#include <string>
#include <vector>

class TSimpleXml;
class TSimpleXmlElem;

// One ready service definition: a complete translator element, kept in a document of its own.
struct TServiceDefinition
{
    std::string Name;
    std::string Description;
    // Asked before the service is added when not empty; the answer replaces "[KEY]".
    std::string KeyPrompt;
    std::shared_ptr<TSimpleXml> Definition;

    // The translator element.
    TSimpleXmlElem& Translator() const;
};

// The services a user can add to the configuration document. The definitions are data: the
// window reads them from the files the program carries and hands their text over here.
class TServiceCatalogue
{
public:
    // Parses Text, a document whose root is a translator element, and appends it. Throws
    // TSimpleXmlInvalid for malformed text and std::invalid_argument for a root that is no
    // translator element or has no name.
    const TServiceDefinition& Add(const std::string& Text);

    const std::vector<TServiceDefinition>& Services() const { return FServices; }
    // The definition of that name (letter case counts), or null.
    const TServiceDefinition* Find(const std::string& Name) const;
    // The definitions whose name no translator element of Document has, in catalogue order.
    std::vector<const TServiceDefinition*> Missing(const TSimpleXml& Document) const;

private:
    std::vector<TServiceDefinition> FServices;
};
