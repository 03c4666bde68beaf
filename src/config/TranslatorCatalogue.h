#pragma once

#include <deque>
#include <functional>
#include <string>

class TSimpleXmlElem;

// One service of the catalogue. The translator element belongs to the configuration document.
struct TCatalogueEntry
{
    std::string Caption;
    TSimpleXmlElem* Translator = nullptr;
    bool Checked = false;
    std::string Description;
};

// The hidden list of services, one entry per named translator element in document order. It is
// never shown; what matters is its order and that checking an entry is reported at once.
class TTranslatorCatalogue
{
public:
    // Appends an unchecked entry and returns its position.
    int Add(const std::string& Caption, TSimpleXmlElem* Translator);
    // Removes every entry; pointers to them become invalid.
    void Clear() { FEntries.clear(); }
    int Count() const { return static_cast<int>(FEntries.size()); }
    // The entry at Index, or null outside the list. Entries keep their address for the life of
    // the list, so the pointer may be held.
    TCatalogueEntry* Item(int Index);
    const TCatalogueEntry* Item(int Index) const;
    // The position of an entry of this list, or -1.
    int IndexOf(const TCatalogueEntry* Entry) const;

    // Sets the checked flag; a change from unchecked to checked calls OnChange before returning.
    // Throws std::out_of_range for a position outside the list.
    void SetChecked(int Index, bool Checked);
    void SetDescription(int Index, const std::string& Description);

    std::function<void(TCatalogueEntry* Entry)> OnChange;

private:
    TCatalogueEntry& At(int Index);

    // A deque keeps entries in place while the list grows.
    std::deque<TCatalogueEntry> FEntries;
};
