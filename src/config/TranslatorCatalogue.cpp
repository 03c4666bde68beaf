/*
 * Keeps catalogue entries in order in a deque and hands out pointers to them; the positions Add
 * returns are the indices that Item, SetChecked and SetDescription take. Item returns null for a
 * bad index, while the setters throw std::out_of_range through At.
 */
#include "TranslatorCatalogue.h"

#include <stdexcept>

int TTranslatorCatalogue::Add(const std::string& Caption, TSimpleXmlElem* Translator)
{
    FEntries.push_back(TCatalogueEntry{Caption, Translator, false, std::string()});
    return Count() - 1;
}

TCatalogueEntry* TTranslatorCatalogue::Item(int Index)
{
    return Index >= 0 && Index < Count() ? &FEntries[static_cast<std::size_t>(Index)] : nullptr;
}

const TCatalogueEntry* TTranslatorCatalogue::Item(int Index) const
{
    return Index >= 0 && Index < Count() ? &FEntries[static_cast<std::size_t>(Index)] : nullptr;
}

int TTranslatorCatalogue::IndexOf(const TCatalogueEntry* Entry) const
{
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (&FEntries[i] == Entry)
            return static_cast<int>(i);
    return -1;
}

void TTranslatorCatalogue::SetChecked(int Index, bool Checked)
{
    TCatalogueEntry& entry = At(Index);
    // Checking an entry that is already checked, or unchecking one, reports nothing.
    const bool becameChecked = Checked && !entry.Checked;
    entry.Checked = Checked;
    if (becameChecked && OnChange)
        OnChange(&entry);
}

void TTranslatorCatalogue::SetDescription(int Index, const std::string& Description)
{
    At(Index).Description = Description;
}

TCatalogueEntry& TTranslatorCatalogue::At(int Index)
{
    TCatalogueEntry* entry = Item(Index);
    if (!entry)
        throw std::out_of_range("catalogue entry " + std::to_string(Index) + " does not exist");
    return *entry;
}
