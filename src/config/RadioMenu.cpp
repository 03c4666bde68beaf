/*
 * Keeps the entries of one radio group in a vector and reports each change through OnChange after
 * the vector is updated, so a listener reading the menu sees the new state.
 */
#include "RadioMenu.h"

#include <stdexcept>

void TRadioMenu::Clear()
{
    FEntries.clear();
    Changed(TRadioMenuChange::Cleared, -1);
}

int TRadioMenu::Add(const std::string& Caption)
{
    FEntries.push_back(TEntry{Caption, false});
    const int index = Count() - 1;
    Changed(TRadioMenuChange::Added, index);
    return index;
}

void TRadioMenu::Check(int Index)
{
    // An invalid index throws before any entry changes and before OnChange is called.
    if (!IsValidIndex(Index))
        throw std::out_of_range("menu entry " + std::to_string(Index) + " does not exist");
    // Every entry is rewritten, so exactly one is checked afterwards, whatever earlier calls left.
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        FEntries[i].Checked = static_cast<int>(i) == Index;
    Changed(TRadioMenuChange::Checked, Index);
}

int TRadioMenu::CheckedIndex() const
{
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Checked)
            return static_cast<int>(i);
    return -1;
}

const TRadioMenu::TEntry& TRadioMenu::At(int Index) const
{
    if (!IsValidIndex(Index))
        throw std::out_of_range("menu entry " + std::to_string(Index) + " does not exist");
    return FEntries[static_cast<std::size_t>(Index)];
}

void TRadioMenu::Changed(TRadioMenuChange Change, int Index)
{
    if (OnChange)
        OnChange(Change, Index);
}
