#pragma once

#include <string>
#include <vector>

class TSimpleXml;
class TSimpleXmlElem;
class TSimpleXmlElems;
class TSimpleXmlProp;

// Lookups in the configuration document. Key is upper case; a child matches when its name,
// upper-cased in the letters a to z only, equals Key. Children are tried in document order and the
// first match wins, so of two equal names the first counts. A null element finds nothing.

// Whether Node is an element (not text or a comment) whose name matches Key.
bool IsElementNamed(const TSimpleXmlElem* Node, const std::string& Key);
// The text of the first matching child element; empty text when there is none.
std::string GetChildValue(const TSimpleXmlElem* Elem, const std::string& Key);
// The texts of every matching child element, in document order.
std::vector<std::string> GetChildValues(const TSimpleXmlElem* Elem, const std::string& Key);
// The first matching child element, or null.
TSimpleXmlElem* FindChild(const TSimpleXmlElem* Elem, const std::string& Key);
// The child list of the first matching child element (empty when it has no children), or null
// when no child matches.
TSimpleXmlElems* FindChildItems(const TSimpleXmlElem* Elem, const std::string& Key);
// The first matching attribute of the element itself, or null.
TSimpleXmlProp* FindProperty(const TSimpleXmlElem* Elem, const std::string& Key);

// Text with the letters a to z upper-cased and every other byte unchanged.
std::string UpperCaseAZ(std::string Text);

// The two language codes of a pair's value, split at the first character of the translator's
// lsep: "en" and "de" of "en|de" with "|" (a third field is ignored). Without a separator the
// whole value is the first code and the second is empty.
struct TPairCodes
{
    std::string From;
    std::string To;
};
TPairCodes SplitPairCodes(const std::string& Pair, const std::string& Lsep);

// The translator elements of Document's root that have a name, in document order: the services
// the window lists, position for position.
std::vector<TSimpleXmlElem*> NamedTranslators(const TSimpleXml& Document);
// The first translator element of Document whose name is Name (letter case counts), or null.
TSimpleXmlElem* FindService(const TSimpleXml& Document, const std::string& Name);
inline bool HoldsService(const TSimpleXml& Document, const std::string& Name)
{
    return FindService(Document, Name) != nullptr;
}
