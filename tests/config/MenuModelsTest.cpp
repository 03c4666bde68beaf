/*
 * Tests the two menu models. One is a radio menu where at most one entry is checked and each Add,
 * Check and Clear is reported with its position. The other is a translator catalogue whose entries
 * are checked independently, keep their addresses as it grows, and report only a switch to
 * checked.
 */
#include "RadioMenu.h"
#include "TranslatorCatalogue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Reads the checked flag at each position, so a test can compare the whole menu state at once.
std::vector<bool> CheckedFlags(const TRadioMenu& Menu)
{
    std::vector<bool> flags;
    for (int i = 0; i < Menu.Count(); ++i)
        flags.push_back(Menu.Checked(i));
    return flags;
}

} // namespace

TEST(RadioMenuTest, CheckingOneEntryUnchecksTheOthers)
{
    TRadioMenu menu;
    EXPECT_EQ(0, menu.Add("a"));
    EXPECT_EQ(1, menu.Add("b"));
    EXPECT_EQ(2, menu.Add("c"));
    // Add returns the new entry's position, and -1 means nothing is checked yet.
    EXPECT_EQ(-1, menu.CheckedIndex());

    menu.Check(2);
    menu.Check(1);
    EXPECT_EQ((std::vector<bool>{false, true, false}), CheckedFlags(menu));
    EXPECT_EQ(1, menu.CheckedIndex());
    EXPECT_EQ("b", menu.Caption(1));
}

TEST(RadioMenuTest, PositionsOutsideTheMenuThrowAndChangeNothing)
{
    TRadioMenu menu;
    menu.Add("a");
    menu.Check(0);
    // 1 equals Count, the first position past the end, so it must throw just like -1 and 100.
    for (int index : {-1, 1, 100}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(menu.Check(index), std::out_of_range);
        EXPECT_THROW(menu.Caption(index), std::out_of_range);
        EXPECT_EQ(0, menu.CheckedIndex());
    }
}

TEST(RadioMenuTest, ReportsEveryChangeWithItsPosition)
{
    TRadioMenu menu;
    std::vector<std::pair<TRadioMenuChange, int>> changes;
    menu.OnChange = [&](TRadioMenuChange Change, int Index) { changes.emplace_back(Change, Index); };

    menu.Add("a");
    menu.Add("b");
    menu.Check(1);
    menu.Clear();

    // Clear reports -1, since it has no single position.
    const std::vector<std::pair<TRadioMenuChange, int>> expected{
        {TRadioMenuChange::Added, 0},
        {TRadioMenuChange::Added, 1},
        {TRadioMenuChange::Checked, 1},
        {TRadioMenuChange::Cleared, -1}};
    EXPECT_EQ(expected, changes);
    EXPECT_EQ(0, menu.Count());
    EXPECT_EQ(-1, menu.CheckedIndex());
}

TEST(TranslatorCatalogueTest, ReportsOnlyAChangeFromUncheckedToChecked)
{
    // Unlike the radio menu, checking an entry here leaves the others as they are.
    TTranslatorCatalogue list;
    list.Add("one", nullptr);
    list.Add("two", nullptr);
    std::vector<int> reported;
    list.OnChange = [&](TCatalogueEntry* Entry) {
        // The flag is already set when the change is reported.
        EXPECT_TRUE(Entry->Checked);
        reported.push_back(list.IndexOf(Entry));
    };

    list.SetChecked(1, false); // unchecked to unchecked
    list.SetChecked(1, true);  // reported
    list.SetChecked(1, true);  // already checked
    list.SetChecked(0, true);  // reported; the other entry stays checked
    list.SetChecked(1, false); // checked to unchecked

    EXPECT_EQ((std::vector<int>{1, 0}), reported);
    EXPECT_TRUE(list.Item(0)->Checked);
    EXPECT_FALSE(list.Item(1)->Checked);
}

TEST(TranslatorCatalogueTest, EntriesStayInPlaceAndOutOfRangeIsNone)
{
    TTranslatorCatalogue list;
    list.Add("first", nullptr);
    TCatalogueEntry* first = list.Item(0);
    // The address taken before a hundred more Adds must still be the one Item returns afterwards.
    for (int i = 0; i < 100; ++i)
        list.Add("more", nullptr);
    EXPECT_EQ(first, list.Item(0));
    EXPECT_EQ("first", first->Caption);
    EXPECT_EQ(nullptr, list.Item(-1));
    EXPECT_EQ(nullptr, list.Item(101));
    // Out of range, Item answers null but SetChecked throws.
    EXPECT_EQ(-1, list.IndexOf(nullptr));
    EXPECT_THROW(list.SetChecked(101, true), std::out_of_range);
}
