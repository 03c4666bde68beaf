/*
 * Ties the catalogue LIST to the two radio menus and to the configuration document. Building walks
 * the root's named translator elements and adds each one to LIST and to popTranslators at the same
 * position. When an entry in LIST becomes checked, LISTChange makes its translator current,
 * rebuilds popLanguages and checks its menu entry. Menu clicks arrive through TranslatorMenuClick
 * and LangPairClick, and the static helpers answer the pair questions straight from an element.
 */
#include "TranslatorSelection.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "SimpleXml.h"

#include <cstdio>
#include <limits>

TTranslatorSelection::TTranslatorSelection()
{
    // Each report LIST makes of a newly checked entry is handled by LISTChange.
    LIST.OnChange = [this](TCatalogueEntry* Entry) { LISTChange(Entry); };
}

void TTranslatorSelection::BuildTranslatorCatalogue(TSimpleXml* Document)
{
    if (!Document)
        return;
    popTranslators.Clear();

    TSimpleXmlElem& root = Document->Root();
    if (root.HasItems()) {
        for (TSimpleXmlElem* translator : root.Items()) {
            if (!IsElementNamed(translator, KeyTranslator))
                continue;
            const std::string name = GetChildValue(translator, KeyName);
            if (name.empty())
                continue;
            // Catalogue and menu grow together so that position i means the same service in both.
            const int index = LIST.Add(name, translator);
            popTranslators.Add(name);

            const std::string selected = GetChildValue(translator, KeySelected);
            if (!selected.empty())
                LIST.SetChecked(index, selected == "1");
            const std::string description = GetChildValue(translator, KeyDescription);
            if (!description.empty())
                LIST.SetDescription(index, description);
        }
    }

    // seltrans overrides selected; a value that is not a number or names no entry changes nothing.
    if (const TSimpleXmlElem* selTrans = FindChild(&root, KeySelTrans); selTrans && !selTrans->Value().empty()) {
        const int64_t n = selTrans->IntValue();
        // Values outside 0 to the largest int are ignored, so the narrowing cast never wraps; an
        // in-range position with no entry is dropped later.
        if (n >= 0 && n <= std::numeric_limits<int>::max())
            SelectTranslatorByIndex(static_cast<int>(n));
    }
}

void TTranslatorSelection::RebuildTranslatorCatalogue(TSimpleXml* Document)
{
    // Clearing LIST invalidates every entry pointer, and FTranslator is reset because its element
    // may be among those removed.
    LIST.Clear();
    popTranslators.Clear();
    popLanguages.Clear();
    FTranslator = nullptr;
    FTranslatorName.clear();
    FCharset.clear();
    BuildTranslatorCatalogue(Document);
}

void TTranslatorSelection::LISTChange(TCatalogueEntry* Entry)
{
    if (!Entry || !Entry->Translator)
        return;
    // FTranslator is set first because both the pair menu and the parser callback work from the
    // new translator.
    FTranslator = Entry->Translator;
    BuildLanguageMenu(FTranslator);
    if (OnConfigureParser)
        OnConfigureParser(FTranslator);
    try {
        popTranslators.Check(LIST.IndexOf(Entry));
    } catch (...) {
        // An entry without its menu entry keeps the menu as it is.
    }
}

void TTranslatorSelection::BuildLanguageMenu(TSimpleXmlElem* Translator)
{
    popLanguages.Clear();

    if (const TSimpleXmlElems* pairs = FindChildItems(Translator, KeyLangPair)) {
        int position = 0;
        for (const TSimpleXmlElem* pair : *pairs) {
            // A pair without a code, or a node that is no element at all, is listed with an empty
            // code, so that positions still match the document's children.
            const TSimpleXmlProp* value = FindProperty(pair, KeyValue);
            const std::string code = value ? value->Value() : std::string();
            popLanguages.Add(LangPairCaption(position, pair->Value(), code));
            ++position;
        }
    }

    // RememberedPair gives -1 when there is no sellang or no pairs, which leaves nothing checked.
    const int remembered = RememberedPair(Translator);
    if (remembered >= 0)
        popLanguages.Check(remembered);

    // Each value is overwritten only when the element has that child, so a translator without one
    // keeps the previous translator's name or charset.
    if (const TSimpleXmlElem* name = FindChild(Translator, KeyName))
        FTranslatorName = name->Value();
    if (const TSimpleXmlElem* charset = FindChild(Translator, KeyCharset))
        FCharset = charset->Value();
}

void TTranslatorSelection::TranslatorMenuClick(int MenuIndex)
{
    if (!popTranslators.IsValidIndex(MenuIndex))
        return;
    // Menu positions equal catalogue positions, so the same index selects the entry; LISTChange
    // then checks this menu entry again.
    popTranslators.Check(MenuIndex);
    SelectTranslatorByIndex(MenuIndex);
}

void TTranslatorSelection::SelectTranslatorByIndex(int N)
{
    try {
        TCatalogueEntry* entry = LIST.Item(N);
        if (!entry)
            return;
        LISTChange(entry);
        if (OnTranslatorSelected)
            OnTranslatorSelected();
    } catch (...) {
        // Choosing a translator never reports: what was reached before the error stays.
    }
}

void TTranslatorSelection::SelectTranslatorByName(const std::string& Name)
{
    for (int i = 0; i < LIST.Count(); ++i) {
        if (LIST.Item(i)->Caption == Name) {
            SelectTranslatorByIndex(i);
            return;
        }
    }
}

bool TTranslatorSelection::LangPairClick(int MenuIndex)
{
    if (!popLanguages.IsValidIndex(MenuIndex))
        return false;
    popLanguages.Check(MenuIndex);
    if (TSimpleXmlElem* selLang = FindChild(FTranslator, KeySelLang)) {
        try {
            // If storing the number throws, sellang is set to "0" instead; a translator without
            // sellang remembers nothing, and the click still returns true.
            selLang->SetIntValue(MenuIndex);
        } catch (...) {
            selLang->SetValue("0");
        }
    }
    return true;
}

std::string TTranslatorSelection::SelectedTranslator() const
{
    const int index = popTranslators.CheckedIndex();
    return index < 0 ? std::string() : popTranslators.Caption(index);
}

std::string TTranslatorSelection::SelectedLanguage() const
{
    const int index = popLanguages.CheckedIndex();
    return index < 0 ? std::string() : LanguageOfCaption(popLanguages.Caption(index));
}

TPairCodes TTranslatorSelection::SelectedCodes() const
{
    const std::string lsep = FTranslator ? GetChildValue(FTranslator, KeyLSep) : std::string();
    return SplitPairCodes(SelectedPair(), lsep);
}

std::string TTranslatorSelection::SelectedPair() const
{
    return PairCode(FTranslator, popLanguages.CheckedIndex());
}

namespace {

// The pair element at Position among the translator's langpair children, or null.
const TSimpleXmlElem* PairAt(const TSimpleXmlElem* Translator, int Position)
{
    const TSimpleXmlElems* pairs = FindChildItems(Translator, KeyLangPair);
    // The bounds check means a negative index, which is what a menu with nothing checked gives, or
    // an index past the last pair yields no pair.
    if (!pairs || Position < 0 || Position >= pairs->Count())
        return nullptr;
    return pairs->Item(Position);
}

} // namespace

int TTranslatorSelection::RememberedPair(const TSimpleXmlElem* Translator)
{
    const TSimpleXmlElem* selLang = FindChild(Translator, KeySelLang);
    const TSimpleXmlElems* pairs = FindChildItems(Translator, KeyLangPair);
    const int64_t count = pairs ? pairs->Count() : 0;
    if (!selLang || count == 0)
        return -1;
    const int64_t n = selLang->IntValue();
    // A sellang outside the pairs falls back to the first pair: with three pairs, 2 gives 2, while
    // 5 or -1 gives 0.
    return n >= 0 && n < count ? static_cast<int>(n) : 0;
}

std::string TTranslatorSelection::PairCode(const TSimpleXmlElem* Translator, int Position)
{
    const TSimpleXmlProp* value = FindProperty(PairAt(Translator, Position), KeyValue);
    return value ? value->Value() : std::string();
}

std::string TTranslatorSelection::PairLanguage(const TSimpleXmlElem* Translator, int Position)
{
    const TSimpleXmlElem* pair = PairAt(Translator, Position);
    if (!pair)
        return std::string();
    // Builds the caption the menu would show and parses it back, so the answer matches
    // SelectedLanguage: position 1, label English and code en give "01. English [en]", and so EN.
    return LanguageOfCaption(LangPairCaption(Position, pair->Value(), PairCode(Translator, Position)));
}

std::string TTranslatorSelection::LanguageOfCaption(const std::string& caption)
{
    const std::size_t open = caption.find('[');
    const std::size_t close = caption.find(']');
    // Both searches take the first bracket anywhere in the caption: "]x[" gives empty text, and
    // "0A. Foo [de]" gives DE.
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return std::string();
    return UpperCaseAZ(caption.substr(open + 1, close - open - 1));
}

std::string TTranslatorSelection::LabelOfCaption(const std::string& Caption)
{
    const std::size_t start = Caption.find(". ");
    const std::size_t end = Caption.rfind(" [");
    // Start is found before back() is read, so an empty caption never reaches it. For "0A. German
    // [de]", start is 2 and end is 10, which gives German.
    if (start == std::string::npos || end == std::string::npos || end < start + 2 || Caption.back() != ']')
        return Caption;
    return Caption.substr(start + 2, end - start - 2);
}

std::string TTranslatorSelection::LangPairCaption(int Position, const std::string& Label,
                                                  const std::string& Code)
{
    char number[16];
    // %02X pads to two digits and widens as needed: 10 gives 0A, and 300 gives 12C.
    std::snprintf(number, sizeof number, "%02X", static_cast<unsigned>(Position));
    return std::string(number) + ". " + Label + " [" + Code + "]";
}
