/*
 * Tests the TSimpleXml document model: element and attribute lists, case-insensitive name lookup,
 * renaming, insertion and removal, clearing, node counting, integer values and loading from a
 * file. Each test either loads a small document with LoadFromString or builds nodes directly, then
 * checks what the public accessors return. The name lookup index must stay in step with SetName,
 * Insert and Remove, so several tests run a lookup before changing anything and then check the
 * lookup again afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SimpleXml.h"
#include "TempDir.h"

namespace
{

TEST(SimpleXmlModel, NewDocumentIsEmpty)
{
    TSimpleXml Xml;
    EXPECT_EQ(Xml.Root().Name(), "");
    EXPECT_EQ(Xml.Root().Parent(), nullptr);
    EXPECT_EQ(Xml.Prolog().Count(), 0);
    // NodeCount includes the root itself, so even an empty document reads 1.
    EXPECT_EQ(Xml.Root().NodeCount(), 1);
}

TEST(SimpleXmlModel, ListsAreMadeOnFirstAccessAndReadEmptyBefore)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<translationstart/>");
    const TSimpleXmlElem& Root = Xml.Root();
    // HasItems and HasProperties report whether the list exists, not whether it has entries; the
    // Items() call below creates an empty list, so HasItems turns true with zero children.
    EXPECT_FALSE(Root.HasItems());
    EXPECT_FALSE(Root.HasProperties());
    EXPECT_EQ(Root.NodeCount(), 1);
    EXPECT_EQ(Root.Items().Count(), 0);
    EXPECT_EQ(Root.Properties().Count(), 0);
    EXPECT_TRUE(Root.HasItems());
    // An element index past the end gives nullptr instead of throwing, unlike the attribute and
    // prolog lists checked further down.
    EXPECT_EQ(Root.Items().Item(0), nullptr);
    EXPECT_EQ(Root.Items().Parent(), &Root);
}

TEST(SimpleXmlModel, ItemIndexing)
{
    TSimpleXml Xml;
    // The declaration goes to Prolog rather than the root's items, which are element b at 0 and
    // text "t" at 1.
    Xml.LoadFromString("<?xml version='1.0'?><r a='1'><b/>t</r>");
    const TSimpleXmlElems& Items = Xml.Root().Items();
    EXPECT_EQ(Items.Item(1)->Value(), "t");
    // Index 2 equals Count and reads nullptr, while a negative index throws.
    EXPECT_EQ(Items.Item(2), nullptr);
    EXPECT_THROW(Items.Item(-1), std::out_of_range);

    const TSimpleXmlProps& Props = Xml.Root().Properties();
    EXPECT_EQ(Props.Item(0)->Name(), "a");
    EXPECT_EQ(Props.Item(0)->Parent(), &Props);
    // Attribute lists are strict: with one attribute, index 1 throws.
    EXPECT_THROW(Props.Item(1), std::out_of_range);
    EXPECT_THROW(Props.Item(-1), std::out_of_range);

    EXPECT_NE(Xml.Prolog().Item(0), nullptr);
    EXPECT_THROW(Xml.Prolog().Item(1), std::out_of_range);

    std::vector<TSimpleXmlElem*> Walked;
    // Range-for walks the children in document order, the same order as Item(i).
    for (TSimpleXmlElem* Child : Items)
        Walked.push_back(Child);
    EXPECT_EQ(Walked, (std::vector<TSimpleXmlElem*>{Items.Item(0), Items.Item(1)}));
    EXPECT_EQ(Items.Item(0)->Parent(), &Xml.Root());
}

TEST(SimpleXmlModel, LookupIgnoresCaseAndTheLastDuplicateWins)
{
    TSimpleXml Xml;
    // k and K collide because lookup ignores case, and so do a and A; the later one wins, so "a"
    // finds <A> with value "2" and "k" finds K with "2".
    Xml.LoadFromString("<r k='1' K='2' j='3'><a>1</a><A>2</A><b>3</b>text<!--c--></r>");
    const TSimpleXmlElems& Items = Xml.Root().Items();
    EXPECT_EQ(Items.ItemByName("a")->Value(), "2");
    EXPECT_EQ(Items.ItemByName("B")->Value(), "3");
    EXPECT_EQ(Items.ItemByName("zz"), nullptr);
    // Text and comment children sit under empty keys.
    EXPECT_NE(dynamic_cast<TSimpleXmlElemComment*>(Items.ItemByName("")), nullptr);

    const TSimpleXmlProps& Props = Xml.Root().Properties();
    EXPECT_EQ(Props.ItemByName("k")->Value(), "2");
    EXPECT_EQ(Props.ValueOf("J", "none"), "3");
    // A name that is not present returns the supplied default, and the one-argument form returns
    // an empty string.
    EXPECT_EQ(Props.ValueOf("x", "none"), "none");
    EXPECT_EQ(Props.ValueOf("x"), "");
}

TEST(SimpleXmlModel, AddedAttributesJoinTheLookup)
{
    // A standalone element outside any document; Properties() creates its list on first call.
    TSimpleXmlElemClassic Elem;
    TSimpleXmlProps& Props = Elem.Properties();
    EXPECT_EQ(Props.ItemByName("a"), nullptr);
    TSimpleXmlProp* First = Props.Add("a", "1");
    EXPECT_EQ(Props.ItemByName("A"), First);
    // Add never replaces a duplicate: both attributes stay, Count is 2, and lookup moves to the
    // newest one.
    TSimpleXmlProp* Second = Props.Add("A", "2");
    EXPECT_EQ(Props.Count(), 2);
    EXPECT_EQ(Props.ItemByName("a"), Second);
    EXPECT_EQ(Second->Parent(), &Props);
    EXPECT_EQ(Second->Prefix(), "");
}

TEST(SimpleXmlModel, RenameMovesTheLookupKeyOfThatNode)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<r><x>1</x><x>2</x><y/>t</r>");
    TSimpleXmlElems& Items = Xml.Root().Items();
    TSimpleXmlElem* First = Items.Item(0);
    ASSERT_EQ(Items.ItemByName("x")->Value(), "2"); // builds the index before the renames

    // The entry is found by identity: renaming the first "x" leaves the second under "x".
    First->SetName("z");
    EXPECT_EQ(First->Name(), "z");
    EXPECT_EQ(Items.ItemByName("z"), First);
    EXPECT_EQ(Items.ItemByName("x")->Value(), "2");

    // Renaming the second x removes the last entry under "x", so that lookup now finds nothing,
    // while "Q" finds q case-insensitively.
    Items.Item(1)->SetName("q");
    EXPECT_EQ(Items.ItemByName("x"), nullptr);
    EXPECT_EQ(Items.ItemByName("Q")->Value(), "2");

    // Empty and unchanged names are ignored.
    First->SetName("");
    EXPECT_EQ(First->Name(), "z");
    EXPECT_EQ(Items.ItemByName("z"), First);

    // A node appended without a name keeps its empty key when named later.
    TSimpleXmlElem* Text = Items.Item(3);
    Text->SetName("t");
    EXPECT_EQ(Text->Name(), "t");
    EXPECT_EQ(Items.ItemByName("t"), nullptr);

    // The root has no parent list to update.
    Xml.Root().SetName("root");
    EXPECT_EQ(Xml.Root().Name(), "root");

    TSimpleXmlProps& Props = Xml.Root().Properties();
    // Two attributes named "a"; renaming the first must not disturb the second, which still
    // answers "a".
    TSimpleXmlProp* Prop = Props.Add("a", "1");
    Props.Add("a", "2");
    ASSERT_EQ(Props.ValueOf("a"), "2");
    Prop->SetName("b");
    EXPECT_EQ(Props.ItemByName("b"), Prop);
    EXPECT_EQ(Props.ValueOf("a"), "2");
}

TEST(SimpleXmlModel, InsertedAndRemovedChildrenKeepTheListAndLookupInStep)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<r><a/><c/></r>");
    TSimpleXmlElems& Items = Xml.Root().Items();
    EXPECT_EQ(Items.ItemByName("a"), Items.Item(0)) << "the lookup index is built before the changes";

    auto B = std::make_unique<TSimpleXmlElemClassic>();
    B->SetName("b");
    auto X = std::make_unique<TSimpleXmlElemClassic>();
    X->SetName("x");
    // X joins B before B is attached, and the insert at 212 carries the nested child along.
    B->Items().Insert(0, std::move(X));
    TSimpleXmlElem* Inserted = Items.Insert(1, std::move(B));
    EXPECT_EQ(Inserted->Parent(), &Xml.Root());
    EXPECT_EQ(Items.ItemByName("B"), Inserted);
    EXPECT_EQ(Items.IndexOf(Inserted), 1);
    // An element's own save has no declaration, indents one space per level and ends each line
    // with CRLF.
    EXPECT_EQ(Xml.Root().SaveToString(), "<r>\r\n <a/>\r\n <b>\r\n  <x/>\r\n </b>\r\n <c/>\r\n</r>\r\n");
    // Insert accepts positions 0 to Count; with three children, 4 is out of range, while 3 would
    // append.
    EXPECT_THROW(Items.Insert(4, std::make_unique<TSimpleXmlElemClassic>()), std::out_of_range);
    EXPECT_THROW(Items.Insert(-1, std::make_unique<TSimpleXmlElemClassic>()), std::out_of_range);

    TSimpleXmlElem* A = Items.Item(0);
    EXPECT_TRUE(Items.Remove(A));
    EXPECT_EQ(Items.ItemByName("a"), nullptr);
    EXPECT_EQ(Items.Item(0), Inserted);
    // x is a grandchild, so Remove returns false and leaves it in place.
    EXPECT_FALSE(Items.Remove(Inserted->Items().Item(0))) << "only a child of this list";
    EXPECT_TRUE(Items.Remove(Inserted));
    EXPECT_EQ(Items.Count(), 1);
    // The document save prepends a declaration with iso-8859-1 encoding, although the loaded text
    // had none.
    EXPECT_EQ(Xml.SaveToString(), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<r>\r\n <c/>\r\n</r>\r\n");
}

TEST(SimpleXmlModel, ClearFreesChildrenAndAttributesAndKeepsTheRest)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<p:r a='1'><b><c/></b>t<!--x--></p:r>");
    // Reading leaves the value empty beside children; set it to check that Clear keeps it.
    Xml.Root().SetValue("v");
    // Clear drops children and attributes but keeps the name, prefix and value, as the checks
    // below confirm.
    Xml.Root().Clear();
    EXPECT_EQ(Xml.Root().Name(), "r");
    EXPECT_EQ(Xml.Root().Prefix(), "p");
    EXPECT_EQ(Xml.Root().Value(), "v");
    EXPECT_EQ(Xml.Root().Items().Count(), 0);
    EXPECT_EQ(Xml.Root().Properties().Count(), 0);
    EXPECT_EQ(Xml.Root().Items().ItemByName("b"), nullptr);
    EXPECT_EQ(Xml.Root().NodeCount(), 1);
}

TEST(SimpleXmlModel, NodeCountCountsEveryChildNode)
{
    struct TCase
    {
        const char* Input;
        int Count;
    };
    // Text in a leaf is its value, not a node, so <a>x</a> counts 1; in the last case the root, t,
    // b, c, the comment, u and the CDATA make 7.
    const std::vector<TCase> Cases = {
        {"<a/>", 1},
        {"<a>x</a>", 1},
        {"<a><b/><c>x</c></a>", 3},
        {"<a>t<b><c/><!--d--></b>u<![CDATA[e]]></a>", 7},
    };
    TSimpleXml Xml;
    for (const TCase& Case : Cases)
    {
        Xml.LoadFromString(Case.Input);
        EXPECT_EQ(Xml.Root().NodeCount(), Case.Count) << Case.Input;
    }
}

TEST(SimpleXmlModel, IntValueReads)
{
    struct TCase
    {
        const char* Value;
        int64_t Number;
    };
    // Only leading spaces are skipped, not tabs or line breaks; a sign, then decimal digits or hex
    // after $ or 0x, must fill the rest, and anything else or any overflow reads -1, the same as a
    // real -1.
    const std::vector<TCase> Cases = {
        {"0", 0},
        {"12", 12},
        {"  12", 12},
        {"+7", 7},
        {"-5", -5},
        {"$1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"$7FFFFFFFFFFFFFFF", INT64_MAX},
        {"-1", -1},
        // Everything below is not a number and reads as -1.
        {"", -1},
        {"abc", -1},
        {"12 ", -1},
        {"\t12", -1},
        {"\r\n12", -1},
        {"1.5", -1},
        {"1e3", -1},
        {"$", -1},
        {"0x", -1},
        {"-", -1},
        {"+-1", -1},
        {"$1G", -1},
        {"x1F", -1},
        {"9223372036854775808", -1},
        {"-9223372036854775809", -1},
        {"$8000000000000000", -1},
    };
    TSimpleXmlElemClassic Elem;
    for (const TCase& Case : Cases)
    {
        Elem.SetValue(Case.Value);
        // The value is quoted in the failure message so leading and trailing whitespace stays
        // visible.
        EXPECT_EQ(Elem.IntValue(), Case.Number) << '"' << Case.Value << '"';
    }
}

TEST(SimpleXmlModel, IntValueWritesDecimalText)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<sellang>0</sellang>");
    EXPECT_EQ(Xml.Root().IntValue(), 0);
    Xml.Root().SetIntValue(3);
    EXPECT_EQ(Xml.Root().Value(), "3");
    Xml.Root().SetIntValue(-42);
    EXPECT_EQ(Xml.Root().Value(), "-42");
    // INT64_MIN, whose magnitude exceeds INT64_MAX, round-trips through its decimal text.
    Xml.Root().SetIntValue(INT64_MIN);
    EXPECT_EQ(Xml.Root().Value(), "-9223372036854775808");
    EXPECT_EQ(Xml.Root().IntValue(), INT64_MIN);
}

TEST(SimpleXmlModel, FileNameLoadsThatFile)
{
    TTempDir Dir;
    const std::string Name = Dir.File("config.xml");
    WriteFileBytes(Name, "<r><a>1</a></r>");
    TSimpleXml Xml;
    // Setting the name loads the file at once; no separate load call is made.
    Xml.SetFileName(Name);
    EXPECT_EQ(Xml.FileName(), Name);
    EXPECT_EQ(Xml.Root().Items().ItemByName("a")->Value(), "1");

    // A missing file fails before anything is cleared.
    EXPECT_THROW(Xml.SetFileName(Dir.File("missing.xml")), std::runtime_error);
    // The new name is stored even though loading failed, and the tree keeps its single earlier
    // child.
    EXPECT_EQ(Xml.FileName(), Dir.File("missing.xml"));
    EXPECT_EQ(Xml.Root().Items().Count(), 1);
}

} // namespace
