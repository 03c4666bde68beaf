/*
 * Answers name lookups in the configuration document by comparing each child's name, upper-cased
 * in the letters a to z only, with an upper-case key. FindChild, GetChildValue, FindChildItems and
 * FindProperty stop at the first match, and GetChildValues gathers every match. NamedTranslators
 * walks the root's children with the same test, and FindService searches its result by exact name,
 * so the window's list positions and the service lookups see the same set of elements.
 */
#include "ConfigLookups.h"

#include "ConfigKeys.h"

#include "SimpleXml.h"

namespace {

// Comparing sizes first skips the upper-cased copy for names that cannot match; upper-casing keeps
// the length, so no match is lost.
bool NameMatches(const std::string& Name, const std::string& Key)
{
    if (Name.size() != Key.size())
        return false;
    return UpperCaseAZ(Name) == Key;
}

} // namespace

// Only bytes 'a' to 'z' change, so bytes of multibyte UTF-8 characters pass through untouched and
// the length stays the same.
std::string UpperCaseAZ(std::string Text)
{
    for (char& c : Text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return Text;
}

bool IsElementNamed(const TSimpleXmlElem* Node, const std::string& Key)
{
    // Only elements have names; text and comment nodes never match, even an empty key.
    return dynamic_cast<const TSimpleXmlElemClassic*>(Node) && NameMatches(Node->Name(), Key);
}

TSimpleXmlElem* FindChild(const TSimpleXmlElem* Elem, const std::string& Key)
{
    // A null element and an element without children both give null.
    if (!Elem || !Elem->HasItems())
        return nullptr;
    for (TSimpleXmlElem* child : Elem->Items())
        if (IsElementNamed(child, Key))
            return child;
    return nullptr;
}

std::string GetChildValue(const TSimpleXmlElem* Elem, const std::string& Key)
{
    const TSimpleXmlElem* child = FindChild(Elem, Key);
    return child ? child->Value() : std::string();
}

std::vector<std::string> GetChildValues(const TSimpleXmlElem* Elem, const std::string& Key)
{
    std::vector<std::string> values;
    if (!Elem || !Elem->HasItems())
        return values;
    for (const TSimpleXmlElem* child : Elem->Items())
        if (IsElementNamed(child, Key))
            values.push_back(child->Value());
    return values;
}

TSimpleXmlElems* FindChildItems(const TSimpleXmlElem* Elem, const std::string& Key)
{
    const TSimpleXmlElem* child = FindChild(Elem, Key);
    // The address of the matching child's own list, returned as non-const, so the caller can
    // change the document through it.
    return child ? &child->Items() : nullptr;
}

TSimpleXmlProp* FindProperty(const TSimpleXmlElem* Elem, const std::string& Key)
{
    if (!Elem || !Elem->HasProperties())
        return nullptr;
    for (TSimpleXmlProp* prop : Elem->Properties())
        if (NameMatches(prop->Name(), Key))
            return prop;
    return nullptr;
}

TPairCodes SplitPairCodes(const std::string& Pair, const std::string& Lsep)
{
    // An empty lsep leaves the whole value as From.
    if (Lsep.empty())
        return {Pair, std::string()};
    // Only lsep's first character separates, so an lsep of "->" splits "en->de" into "en" and
    // ">de". With "|", "en|de|x" gives first = 2 and second = 5, so To is substr(3, 2) = "de";
    // with "en|de", second is npos and To runs to the end.
    const std::size_t first = Pair.find(Lsep[0]);
    if (first == std::string::npos)
        return {Pair, std::string()};
    const std::size_t second = Pair.find(Lsep[0], first + 1);
    return {Pair.substr(0, first), Pair.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1)};
}

std::vector<TSimpleXmlElem*> NamedTranslators(const TSimpleXml& Document)
{
    std::vector<TSimpleXmlElem*> translators;
    const TSimpleXmlElem& root = Document.Root();
    // A translator with no name child, or an empty one, is left out, so positions count only named
    // translators.
    if (root.HasItems())
        for (TSimpleXmlElem* node : root.Items())
            if (IsElementNamed(node, KeyTranslator) && !GetChildValue(node, KeyName).empty())
                translators.push_back(node);
    return translators;
}

TSimpleXmlElem* FindService(const TSimpleXml& Document, const std::string& Name)
{
    // Names compare exactly, letter case included, unlike element names; of two equal names the
    // first wins.
    for (TSimpleXmlElem* translator : NamedTranslators(Document))
        if (GetChildValue(translator, KeyName) == Name)
            return translator;
    return nullptr;
}
