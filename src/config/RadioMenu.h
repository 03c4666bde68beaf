#pragma once

#include <functional>
#include <string>
#include <vector>

// What changed in a TRadioMenu, passed to its OnChange.
enum class TRadioMenuChange
{
    Cleared, // every entry removed; Index is -1
    Added,   // an entry appended at Index
    Checked  // the entry at Index became the checked one, every other entry is unchecked
};

// A drop-down menu whose entries form one radio group, kept free of any GUI so the selection
// logic runs without a window. The window mirrors it into a real menu through OnChange.
class TRadioMenu
{
public:
    struct TEntry
    {
        std::string Caption;
        bool Checked = false;
    };

    void Clear();
    // Appends an unchecked entry and returns its position.
    int Add(const std::string& Caption);
    // Checks the entry at Index and unchecks all others; throws std::out_of_range for a
    // position outside the menu.
    void Check(int Index);

    int Count() const { return static_cast<int>(FEntries.size()); }
    bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
    // The first checked entry from the top, or -1 when none is checked.
    int CheckedIndex() const;
    // These throw std::out_of_range for a position outside the menu.
    const std::string& Caption(int Index) const { return At(Index).Caption; }
    bool Checked(int Index) const { return At(Index).Checked; }

    std::function<void(TRadioMenuChange Change, int Index)> OnChange;

private:
    const TEntry& At(int Index) const;
    void Changed(TRadioMenuChange Change, int Index);

    std::vector<TEntry> FEntries;
};
