/*
 * Checks the lookup helpers that read child elements, child lists and attributes out of a parsed
 * document with names matched in any letter case, and the splitting of a language pair value into
 * its two codes. A fixture parses one small document whose names repeat in different letter case,
 * so each test can show which match wins. Separate tests cover a null element and text or comment
 * children.
 */
#include "ConfigLookups.h"
#include "SimpleXml.h"

#include <gtest/gtest.h>

namespace {

class ConfigLookupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The duplicates that differ only in case (the Value attributes and the three name
        // children) let the tests prove that the first in document order is returned. The empty,
        // list and nolist elements separate an empty element from a missing one.
        XML.LoadFromString("<root a=\"1\" Value=\"first\" VALUE=\"second\">"
                           "<Name>first</Name><NAME>second</NAME><name>third</name>"
                           "<empty/>"
                           "<list><x>1</x><y/></list>"
                           "<nolist/>"
                           "<caf\xe9>accented</caf\xe9>"
                           "</root>");
    }

    // The lookups take a pointer, so the root is passed by address.
    TSimpleXmlElem* Root() { return &XML.Root(); }

    TSimpleXml XML;
};

} // namespace

TEST_F(ConfigLookupsTest, ChildValueIsTheFirstChildWhoseNameMatchesInAnyCase)
{
    struct Case
    {
        const char* Key;
        const char* Expected;
    };
    const Case cases[] = {
        {"NAME", "first"},        // Name, NAME and name: the first one counts
        {"EMPTY", ""},            // an empty element ...
        {"MISSING", ""},          // ... reads like a missing one
        {"X", ""},                // grandchildren are not children
        {"CAF\xe9", "accented"},  // only a to z are upper-cased ...
        {"CAF\xc9", ""},          // ... other bytes stay as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // GetChildValue gives "" for an empty child and for a missing one alike, so only FindChild
        // below can tell them apart.
        EXPECT_EQ(c.Expected, GetChildValue(Root(), c.Key));
    }
}

TEST_F(ConfigLookupsTest, FindChildReturnsTheFirstMatchingElement)
{
    TSimpleXmlElem* child = FindChild(Root(), "NAME");
    ASSERT_NE(nullptr, child);
    EXPECT_EQ("Name", child->Name());
    EXPECT_EQ(nullptr, FindChild(Root(), "MISSING"));
    EXPECT_NE(nullptr, FindChild(Root(), "EMPTY"));
}

TEST_F(ConfigLookupsTest, ChildValuesAreEveryMatchingChildInDocumentOrder)
{
    EXPECT_EQ(std::vector<std::string>({"first", "second", "third"}), GetChildValues(Root(), "NAME"));
    EXPECT_EQ(std::vector<std::string>({""}), GetChildValues(Root(), "EMPTY"));
    EXPECT_TRUE(GetChildValues(Root(), "MISSING").empty());
    EXPECT_TRUE(GetChildValues(nullptr, "NAME").empty());
}

TEST_F(ConfigLookupsTest, FindChildItemsTellsAnEmptyListFromAMissingElement)
{
    TSimpleXmlElems* list = FindChildItems(Root(), "LIST");
    ASSERT_NE(nullptr, list);
    // x and y are the list's two items. nolist, written self-closing, still yields a non-null
    // empty collection, while a missing element yields null.
    ASSERT_EQ(2, list->Count());
    EXPECT_EQ("x", list->Item(0)->Name());

    TSimpleXmlElems* none = FindChildItems(Root(), "NOLIST");
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->Count());

    EXPECT_EQ(nullptr, FindChildItems(Root(), "MISSING"));
}

TEST_F(ConfigLookupsTest, FindPropertyReturnsTheFirstMatchingAttribute)
{
    TSimpleXmlProp* value = FindProperty(Root(), "VALUE");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ("first", value->Value());
    ASSERT_NE(nullptr, FindProperty(Root(), "A"));
    EXPECT_EQ(nullptr, FindProperty(Root(), "B"));
    // Attributes of children are not the element's own.
    EXPECT_EQ(nullptr, FindProperty(FindChild(Root(), "EMPTY"), "VALUE"));
}

TEST(ConfigLookupsNullTest, ANullElementFindsNothing)
{
    EXPECT_EQ("", GetChildValue(nullptr, "NAME"));
    EXPECT_EQ(nullptr, FindChild(nullptr, "NAME"));
    EXPECT_EQ(nullptr, FindChildItems(nullptr, "NAME"));
    EXPECT_EQ(nullptr, FindProperty(nullptr, "VALUE"));
}

TEST(ConfigLookupsNullTest, TextAndCommentChildrenNeverMatch)
{
    TSimpleXml xml;
    xml.LoadFromString("<root>text<!--name--><b>x</b>more</root>");
    // The four items are the two text runs, the comment and b, so the lookups below must pass over
    // three non-element nodes.
    ASSERT_EQ(4, xml.Root().Items().Count());
    EXPECT_EQ(nullptr, FindChild(&xml.Root(), ""));
    EXPECT_EQ("x", GetChildValue(&xml.Root(), "B"));
}

TEST(ConfigLookupsPairTest, APairSplitsIntoItsTwoCodesAtTheSeparatorsFirstCharacter)
{
    const struct {
        const char* Pair;
        const char* Lsep;
        const char* From;
        const char* To;
    } cases[] = {
        {"EN_DE", "_", "EN", "DE"},  {"en|de", "|", "en", "de"},     {"pt_BR|en", "|", "pt_BR", "en"},
        {"en-es", "-x", "en", "es"}, {"a|b|c", "|", "a", "b"},       {"EN", "_", "EN", ""},
        {"|de", "|", "", "de"},      {"", "_", "", ""},
        // A translator without a separator has one code: the whole value.
        {"EN_DE", "", "EN_DE", ""},
    };
    for (const auto& c : cases) {
        // Only the separator's first character counts, so "en-es" with "-x" splits at '-'. The
        // second code ends at the next separator, so "a|b|c" gives b. With no separator in the
        // value To is empty, and with an empty separator the whole value is From.
        const TPairCodes codes = SplitPairCodes(c.Pair, c.Lsep);
        EXPECT_EQ(codes.From, c.From) << c.Pair << " " << c.Lsep;
        EXPECT_EQ(codes.To, c.To) << c.Pair << " " << c.Lsep;
    }
}
