#pragma once

#include "ConfigLookups.h"

#include <functional>
#include <string>
#include <vector>

class TSimpleXml;
class TSimpleXmlElem;
struct TServiceDefinition;

// Changes to the configuration document made by adding and removing services. A service made
// current is remembered through the root's seltrans, which start-up applies after selected.

// Appends a copy of the definition's translator element to the root, after its last translator
// element (first when there is none), with every "[KEY]" in its texts and attribute values
// replaced by Key, and remembers it as current. Returns the copy.
TSimpleXmlElem* AddService(TSimpleXml& Document, const TServiceDefinition& Service, const std::string& Key);
// Takes Translator out of the document and remembers the first remaining service as current.
// False, changing nothing, when Translator is not a child of the root.
bool RemoveService(TSimpleXml& Document, const TSimpleXmlElem* Translator);
// Remembers the translator at catalogue position Index (counting the named translator elements)
// as the one to make current at start-up, adding a seltrans element when the root has none.
void RememberCurrentService(TSimpleXml& Document, int Index);
// The catalogue position of Translator among the named translator elements, or -1.
int ServicePosition(const TSimpleXml& Document, const TSimpleXmlElem* Translator);

// Asks for the key through AskKey when the service has a key prompt, then adds the service as
// AddService does with the key trimmed of blanks. Returns null, changing nothing, when the
// question is cancelled or answered with nothing.
TSimpleXmlElem* AddServiceAskingKey(
    TSimpleXml& Document, const TServiceDefinition& Service,
    const std::function<bool(const std::string& Prompt, std::string& Key)>& AskKey);
