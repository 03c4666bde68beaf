/*
 * Adds catalogue services to the configuration document and removes them, keeping the root's
 * seltrans pointing at a service position. A new service is a copy of the definition's translator
 * made through text, with the key filled into its texts and attributes, inserted after the root's
 * last translator element. Its position among named translators is then stored as seltrans.
 * AddServiceAskingKey trims the key the user gives before calling AddService, and RemoveService
 * stores position 0 after a removal.
 */
#include "ServiceEdits.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "ServiceCatalogue.h"
#include "SimpleXml.h"

#include <algorithm>
#include <sstream>

namespace {

inline constexpr const char* KeyPlaceholder = "[KEY]";

void ReplaceAll(std::string& Text, const std::string& From, const std::string& To)
{
    // The search resumes behind the inserted text, so a key that itself contains "[KEY]" is not
    // filled again and the loop ends. Example: in "a[KEY]b[KEY]" with key "k" the first find is at
    // 1, giving "akb[KEY]"; the search then starts at 2 and finds the second at 3.
    for (std::size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
        Text.replace(at, From.size(), To);
}

// Fills the key into every text and attribute value of Elem and the nodes below it.
void FillKey(TSimpleXmlElem& Elem, const std::string& Key)
{
    std::string value = Elem.Value();
    ReplaceAll(value, KeyPlaceholder, Key);
    Elem.SetValue(value);
    if (Elem.HasProperties())
        for (TSimpleXmlProp* prop : Elem.Properties()) {
            std::string text = prop->Value();
            ReplaceAll(text, KeyPlaceholder, Key);
            prop->SetValue(std::move(text));
        }
    // Recursion reaches each descendant, so a placeholder anywhere under the translator is filled.
    if (Elem.HasItems())
        for (TSimpleXmlElem* child : Elem.Items())
            FillKey(*child, Key);
}

// A copy of Elem made by writing it and reading it back, which the reader and writer promise
// to give node for node.
std::unique_ptr<TSimpleXmlElem> CopyElement(const TSimpleXmlElem& Elem)
{
    // The copy is a new element owned by the caller, so FillKey never changes the catalogue's
    // definition document.
    auto copy = std::make_unique<TSimpleXmlElemClassic>();
    std::istringstream text(Elem.SaveToString());
    copy->LoadFromStream(text, nullptr);
    return copy;
}

} // namespace

int ServicePosition(const TSimpleXml& Document, const TSimpleXmlElem* Translator)
{
    const std::vector<TSimpleXmlElem*> translators = NamedTranslators(Document);
    const auto found = std::find(translators.begin(), translators.end(), Translator);
    // Positions count only named translators, as the window's list does; an element not among them
    // gives -1.
    return found == translators.end() ? -1 : static_cast<int>(found - translators.begin());
}

void RememberCurrentService(TSimpleXml& Document, int Index)
{
    TSimpleXmlElem& root = Document.Root();
    // seltrans is found in any letter case; when there is none, a new one is appended at the end
    // of the root's children.
    TSimpleXmlElem* selTrans = FindChild(&root, KeySelTrans);
    if (!selTrans) {
        auto made = std::make_unique<TSimpleXmlElemClassic>();
        made->SetName("seltrans");
        selTrans = root.Items().Insert(root.Items().Count(), std::move(made));
    }
    selTrans->SetIntValue(Index);
}

TSimpleXmlElem* AddService(TSimpleXml& Document, const TServiceDefinition& Service, const std::string& Key)
{
    std::unique_ptr<TSimpleXmlElem> copy = CopyElement(Service.Translator());
    FillKey(*copy, Key);

    TSimpleXmlElems& items = Document.Root().Items();
    // after stays -1 when the root has no translator element, so the copy goes to index 0, before
    // every other child. Otherwise it goes right behind the last translator, unnamed ones
    // included: children [translator, translator, seltrans] give after = 1 and insertion at 2.
    int after = -1;
    for (int i = 0; i < items.Count(); ++i)
        if (IsElementNamed(items.Item(i), KeyTranslator))
            after = i;
    TSimpleXmlElem* added = items.Insert(after + 1, std::move(copy));
    // The position is taken after the insertion, so it counts the new element among the named
    // translators.
    RememberCurrentService(Document, ServicePosition(Document, added));
    return added;
}

bool RemoveService(TSimpleXml& Document, const TSimpleXmlElem* Translator)
{
    // Only the root's own children are searched, so a translator elsewhere leaves the document and
    // seltrans unchanged.
    if (!Document.Root().Items().Remove(Translator))
        return false;
    // Position 0 is stored even when no named translator remains.
    RememberCurrentService(Document, 0);
    return true;
}

TSimpleXmlElem* AddServiceAskingKey(
    TSimpleXml& Document, const TServiceDefinition& Service,
    const std::function<bool(const std::string& Prompt, std::string& Key)>& AskKey)
{
    std::string key;
    // Without a prompt the key stays empty, so each "[KEY]" in the definition is replaced by
    // nothing.
    if (!Service.KeyPrompt.empty()) {
        if (!AskKey(Service.KeyPrompt, key))
            return nullptr;
        // A key pasted from a web page often brings a blank or a line end along.
        const std::size_t first = key.find_first_not_of(" \t\r\n");
        // A key of blanks only counts as no answer, and nothing is added.
        if (first == std::string::npos)
            return nullptr;
        // Example: "  abc\n" has first = 2 and last = 4, giving substr(2, 3) = "abc".
        key = key.substr(first, key.find_last_not_of(" \t\r\n") - first + 1);
    }
    return AddService(Document, Service, key);
}
