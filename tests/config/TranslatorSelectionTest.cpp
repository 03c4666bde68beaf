/*
 * Tests how TTranslatorSelection turns a configuration document into its translator catalogue and
 * menus, picks the start-up translator from selected and seltrans, and switches translators and
 * language pairs on menu clicks. Selecting a translator rebuilds the pair menu from its langpair
 * items with the remembered sellang pair checked, calls OnConfigureParser, and only then updates
 * the name and calls OnTranslatorSelected; an exception stops that sequence midway. Picking a pair
 * writes its position back to sellang when the translator has one. Pair captions carry a hex
 * position and the code in brackets, and the code is read back out of the caption.
 */
#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "SimpleXml.h"
#include "TranslatorSelection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Wraps markup in a translator element; Document below wraps it in the root, so test cases can be
// composed from strings.
std::string Translator(const std::string& Inner)
{
    return "<translator>" + Inner + "</translator>";
}

std::string Document(const std::string& Inner)
{
    return "<translators>" + Inner + "</translators>";
}

// A language pair list of Count entries with codes c0, c1, ...
std::string Pairs(int Count)
{
    // Pairs(2) gives <option value="c0">pair 0</option><option value="c1">pair 1</option> inside
    // langpair.
    std::string pairs = "<langpair>";
    for (int i = 0; i < Count; ++i)
        pairs += "<option value=\"c" + std::to_string(i) + "\">pair " + std::to_string(i) + "</option>";
    return pairs + "</langpair>";
}

// The name of the current translator, or "(none)".
std::string CurrentName(const TTranslatorSelection& Selection)
{
    return Selection.FTranslator ? GetChildValue(Selection.FTranslator, "NAME") : "(none)";
}

// A selection over a document, with the window's callbacks recorded.
class SelectionTest : public ::testing::Test
{
protected:
    // The callbacks are set before BuildTranslatorCatalogue, so calls made while the start-up
    // translator is chosen are recorded too.
    void Build(const std::string& Text)
    {
        XML.LoadFromString(Text);
        Selection.OnConfigureParser = [this](TSimpleXmlElem* Translator) {
            Configured.push_back(GetChildValue(Translator, "NAME"));
        };
        Selection.OnTranslatorSelected = [this] { ++Selected; };
        Selection.BuildTranslatorCatalogue(&XML);
    }

    // This counts every root item, seltrans included, so a position here can differ from a
    // catalogue position.
    TSimpleXmlElem* TranslatorElement(int Index) { return XML.Root().Items().Item(Index); }

    TSimpleXml XML;
    TTranslatorSelection Selection;
    // Names passed to OnConfigureParser, in call order.
    std::vector<std::string> Configured;
    // Number of OnTranslatorSelected calls.
    int Selected = 0;
};

} // namespace

TEST_F(SelectionTest, DefaultDocumentStartsOnBabelfishWithTheFirstPair)
{
    Build(DefaultConfigText);

    EXPECT_EQ(TranslatorElement(0), Selection.FTranslator);
    EXPECT_EQ("Babelfish", Selection.SelectedTranslator());
    // The code is shown upper-cased, so the option value en_de reads EN_DE.
    EXPECT_EQ("EN_DE", Selection.SelectedLanguage());
    EXPECT_EQ("Babelfish", Selection.FTranslatorName);
    EXPECT_EQ("UTF-8", Selection.FCharset);

    ASSERT_EQ(2, Selection.LIST.Count());
    ASSERT_EQ(2, Selection.popTranslators.Count());
    EXPECT_EQ("Google", Selection.popTranslators.Caption(1));
    EXPECT_TRUE(Selection.LIST.Item(0)->Checked);
    EXPECT_FALSE(Selection.LIST.Item(1)->Checked);
    EXPECT_EQ("Google - Beta Translator", Selection.LIST.Item(1)->Description);
    EXPECT_EQ(TranslatorElement(1), Selection.LIST.Item(1)->Translator);

    // Captions show positions in hex: 10 shows as 0A and 18 as 12.
    ASSERT_EQ(19, Selection.popLanguages.Count());
    EXPECT_EQ(0, Selection.popLanguages.CheckedIndex());
    EXPECT_EQ("00. English to German [en_de]", Selection.popLanguages.Caption(0));
    EXPECT_EQ("0A. French to English [fr_en]", Selection.popLanguages.Caption(10));
    EXPECT_EQ("12. Korean to English [ko_en]", Selection.popLanguages.Caption(18));

    // Once for selected "1", once more for seltrans 0; only the latter refreshes the window.
    EXPECT_EQ((std::vector<std::string>{"Babelfish", "Babelfish"}), Configured);
    EXPECT_EQ(1, Selected);
}

TEST(SelectionStartUpTest, StartUpTranslatorFromSelectedAndSeltrans)
{
    // Every translator has one pair and sellang 0, so pair 0 is checked whenever any translator is
    // current.
    const std::string pair = Pairs(1) + "<sellang>0</sellang>";
    const std::string a = Translator("<name>A</name><selected>1</selected>" + pair);
    const std::string b = Translator("<name>B</name><selected>1</selected>" + pair);
    const std::string c = Translator("<name>C</name><selected>0</selected>" + pair);
    const std::string nameless = Translator("<selected>1</selected>" + pair);
    struct Case
    {
        const char* Name;
        std::string Text;
        const char* Current;
    };
    // seltrans is a position among named translators and wins whenever it is a valid one;
    // otherwise the last translator whose selected is exactly 1 is used. In the nameless case the
    // named list is A, C, so 1 picks C. In the selected-yes case A's value does not count and C's
    // selected is 0, so no translator is current.
    const Case cases[] = {
        {"two selected, the later wins", Document(a + b + c), "B"},
        {"seltrans overrides selected", Document(a + c + "<seltrans>1</seltrans>"), "C"},
        {"seltrans counts named translators only", Document(nameless + a + c + "<seltrans>1</seltrans>"), "C"},
        {"seltrans not a number", Document(a + c + "<seltrans>one</seltrans>"), "A"},
        {"seltrans beyond the list", Document(a + c + "<seltrans>2</seltrans>"), "A"},
        {"seltrans negative", Document(a + c + "<seltrans>-1</seltrans>"), "A"},
        {"seltrans empty", Document(a + c + "<seltrans/>"), "A"},
        {"selected other than 1", Document(Translator("<name>A</name><selected>yes</selected>") + c), "(none)"},
        {"names in any case", Document("<TRANSLATOR><Name>X</Name><SELECTED>1</SELECTED></TRANSLATOR>"
                                       "<Translator><NAME>Y</NAME><LangPair><option value=\"c0\"/></LangPair>"
                                       "<SelLang>0</SelLang></Translator><SelTrans>1</SelTrans>"), "Y"},
        {"no translators", Document("<other><name>A</name><selected>1</selected></other>"), "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimpleXml xml;
        xml.LoadFromString(c.Text);
        TTranslatorSelection selection;
        selection.BuildTranslatorCatalogue(&xml);
        const std::string current = CurrentName(selection);
        EXPECT_EQ(c.Current, current);
        // With no current translator the name is empty and no pair is checked.
        EXPECT_EQ(current == "(none)" ? "" : current, selection.SelectedTranslator());
        EXPECT_EQ(current == "(none)" ? -1 : 0, selection.popLanguages.CheckedIndex());
    }
}

TEST_F(SelectionTest, ATranslatorWithoutNameIsLeftOutAndPositionsStayAligned)
{
    Build(Document(Translator("<name>A</name><charset>a</charset>") +
                   Translator("<name/><charset>unnamed</charset>") +
                   Translator("<charset>nameless</charset>") +
                   Translator("<name>B</name><charset>b</charset>")));
    // An empty name and a missing name are both left out of LIST and the menu, so menu position 1
    // maps to root item 3.
    ASSERT_EQ(2, Selection.LIST.Count());
    ASSERT_EQ(2, Selection.popTranslators.Count());
    EXPECT_EQ("B", Selection.LIST.Item(1)->Caption);
    EXPECT_EQ(TranslatorElement(3), Selection.LIST.Item(1)->Translator);

    // TranslatorMenuClick takes a menu position, not a root position.
    Selection.TranslatorMenuClick(1);
    EXPECT_EQ(TranslatorElement(3), Selection.FTranslator);
    EXPECT_EQ("B", Selection.SelectedTranslator());
    EXPECT_EQ("b", Selection.FCharset);
    EXPECT_EQ(1, Selected);
}

TEST_F(SelectionTest, SellangChoosesTheCheckedPair)
{
    struct Case
    {
        const char* Name;
        std::string Inner;
        int Checked;
    };
    // A valid sellang checks that pair, and any other value falls back to pair 0. With no pairs or
    // no sellang at all, nothing is checked.
    const Case cases[] = {
        {"remembered", Pairs(3) + "<sellang>2</sellang>", 2},
        {"not a number", Pairs(3) + "<sellang>two</sellang>", 0},
        {"empty", Pairs(3) + "<sellang/>", 0},
        {"beyond the list", Pairs(3) + "<sellang>3</sellang>", 0},
        {"negative", Pairs(3) + "<sellang>-2</sellang>", 0},
        {"no pairs", "<langpair/><sellang>0</sellang>", -1},
        {"no langpair", "<sellang>0</sellang>", -1},
        {"no sellang", Pairs(3), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimpleXml xml;
        xml.LoadFromString(Document(Translator("<name>A</name><selected>1</selected>" + c.Inner)));
        TTranslatorSelection selection;
        selection.BuildTranslatorCatalogue(&xml);
        EXPECT_EQ(c.Checked, selection.popLanguages.CheckedIndex());
        // SelectedLanguage upper-cases the code, so pair 2 reads C2 here, while SelectedPair below
        // keeps c2.
        EXPECT_EQ(c.Checked < 0 ? "" : "C" + std::to_string(c.Checked), selection.SelectedLanguage());
        // The code as written, and the same answers without a menu.
        const TSimpleXmlElem* translator = xml.Root().Items().Item(0);
        EXPECT_EQ(c.Checked < 0 ? "" : "c" + std::to_string(c.Checked), selection.SelectedPair());
        // The static helpers read the same answers straight from the element, without building a
        // menu.
        EXPECT_EQ(c.Checked, TTranslatorSelection::RememberedPair(translator));
        EXPECT_EQ(selection.SelectedPair(), TTranslatorSelection::PairCode(translator, c.Checked));
        EXPECT_EQ(selection.SelectedLanguage(), TTranslatorSelection::PairLanguage(translator, c.Checked));
    }
}

TEST_F(SelectionTest, PickingAPairIsRememberedInSellangAndWrittenBack)
{
    Build(DefaultConfigText);
    // LangPairClick returns true for a position inside the menu and stores that position in the
    // translator's sellang as text.
    ASSERT_TRUE(Selection.LangPairClick(2));
    EXPECT_EQ(2, Selection.popLanguages.CheckedIndex());
    EXPECT_EQ("EN_FR", Selection.SelectedLanguage());
    EXPECT_EQ("2", GetChildValue(TranslatorElement(0), "SELLANG"));

    // Another translator comes with its own remembered pair, and coming back restores this one.
    Selection.SelectTranslatorByName("Google");
    // Google's own sellang is 0, so its first pair is checked. Switching back reads Babelfish's
    // sellang, which is now 2.
    EXPECT_EQ("EN|DE", Selection.SelectedLanguage());
    EXPECT_EQ("windows-1252", Selection.FCharset);
    Selection.SelectTranslatorByName("Babelfish");
    EXPECT_EQ("EN_FR", Selection.SelectedLanguage());

    const std::string saved = XML.SaveToString();
    const std::size_t google = saved.find("<name>Google</name>");
    EXPECT_LT(saved.find("  <sellang>2</sellang>\r\n"), google);
    EXPECT_GT(saved.find("  <sellang>0</sellang>\r\n"), google);
    // Nothing else in the document changed.
    std::string expected = std::string(DefaultConfigText) + "\r\n";
    // The first "<sellang>0</sellang>" in the text, 20 characters long, is Babelfish's, because it
    // comes before Google's. Replacing only it gives the whole expected text.
    expected.replace(expected.find("<sellang>0</sellang>"), 20, "<sellang>2</sellang>");
    EXPECT_EQ(expected, saved);
}

TEST_F(SelectionTest, PickingAPairOfATranslatorWithoutSellangIsNotRemembered)
{
    Build(Document(Translator("<name>A</name><selected>1</selected>" + Pairs(3))));
    EXPECT_EQ("", Selection.SelectedLanguage());
    const std::string before = XML.SaveToString();
    ASSERT_TRUE(Selection.LangPairClick(1));
    EXPECT_EQ("C1", Selection.SelectedLanguage());
    // Without a sellang element nothing is created, so the saved text is unchanged even though the
    // checked pair moved.
    EXPECT_EQ(before, XML.SaveToString());
}

TEST_F(SelectionTest, ClicksOutsideTheMenusDoNothing)
{
    Build(DefaultConfigText);
    const int selectedBefore = Selected;
    // There are two translators and 19 pairs, so -1, 2 and 99 lie outside the translator menu, and
    // -1, 19 and 99 lie outside the pair menu.
    for (int index : {-1, 2, 99})
        Selection.TranslatorMenuClick(index);
    for (int index : {-1, 19, 99})
        EXPECT_FALSE(Selection.LangPairClick(index)) << index;
    // Selection by index or by name ignores unknown targets in the same way, without a
    // notification.
    Selection.SelectTranslatorByIndex(2);
    Selection.SelectTranslatorByIndex(-1);
    Selection.SelectTranslatorByName("babelfish"); // letter case counts
    EXPECT_EQ(selectedBefore, Selected);
    EXPECT_EQ("Babelfish", Selection.SelectedTranslator());
    EXPECT_EQ(0, Selection.popLanguages.CheckedIndex());
    EXPECT_EQ("0", GetChildValue(TranslatorElement(0), "SELLANG"));
}

TEST_F(SelectionTest, AMissingCharsetKeepsThePreviousOne)
{
    Build(Document(Translator("<name>A</name><selected>1</selected><charset>koi8-r</charset>") +
                   Translator("<name>B</name>")));
    // Only A names a charset, so after switching B keeps koi8-r while its name still replaces A's.
    EXPECT_EQ("koi8-r", Selection.FCharset);
    Selection.SelectTranslatorByIndex(1);
    EXPECT_EQ("B", Selection.FTranslatorName);
    EXPECT_EQ("koi8-r", Selection.FCharset);
}

TEST_F(SelectionTest, ErrorsWhileChoosingATranslatorAreDroppedKeepingWhatWasReached)
{
    Build(DefaultConfigText);
    Selected = 0;
    // The throwing callback runs after the selection has switched to Google and rebuilt its pair
    // menu. So FTranslator and the language show Google, while the name update and the
    // notification never happen.
    Selection.OnConfigureParser = [](TSimpleXmlElem*) { throw std::runtime_error("bad markers"); };

    EXPECT_NO_THROW(Selection.SelectTranslatorByIndex(1));
    EXPECT_EQ(TranslatorElement(1), Selection.FTranslator);
    EXPECT_EQ("EN|DE", Selection.SelectedLanguage());
    // The steps after the error did not run.
    EXPECT_EQ("Babelfish", Selection.SelectedTranslator());
    EXPECT_EQ(0, Selected);
}

TEST_F(SelectionTest, PairsWithoutACodeOrNotElementsShowAnEmptyCode)
{
    // sellang 1 checks the option without a value. The comment node is listed with its text as the
    // label. The pair element is read for its VALUE attribute despite its element name and the
    // attribute's case.
    Build(Document(Translator("<name>A</name><selected>1</selected><sellang>1</sellang>"
                              "<langpair><option value=\"en_de\">English to German</option>"
                              "<option>no code</option><!--note--><pair VALUE=\"xx\">other name</pair>"
                              "<option value=\"en_uk\">English [UK] to German</option>"
                              "<option value=\"zz\">closing ] first</option></langpair>")));
    ASSERT_EQ(6, Selection.popLanguages.Count());
    EXPECT_EQ("01. no code []", Selection.popLanguages.Caption(1));
    EXPECT_EQ("02. note []", Selection.popLanguages.Caption(2));
    EXPECT_EQ("03. other name [xx]", Selection.popLanguages.Caption(3));
    EXPECT_EQ("", Selection.SelectedLanguage());
    ASSERT_TRUE(Selection.LangPairClick(2));
    EXPECT_EQ("", Selection.SelectedLanguage());
    // The code is read back out of the caption, so a label's own brackets come first.
    ASSERT_TRUE(Selection.LangPairClick(4));
    EXPECT_EQ("UK", Selection.SelectedLanguage());
    // Caption 5 is "05. closing ] first [zz]", whose first ']' comes before any '['; the expected
    // code is empty.
    ASSERT_TRUE(Selection.LangPairClick(5));
    EXPECT_EQ("", Selection.SelectedLanguage());
}

TEST(LangPairCaptionTest, PositionIsAtLeastTwoUpperCaseHexDigits)
{
    struct Case
    {
        int Position;
        const char* Caption;
    };
    // 256 needs a third digit, so two digits is a minimum width, not a fixed one; 255 still fits
    // as FF.
    const Case cases[] = {
        {0, "00. L [c]"}, {10, "0A. L [c]"}, {16, "10. L [c]"}, {255, "FF. L [c]"}, {256, "100. L [c]"}, {4096, "1000. L [c]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Caption, TTranslatorSelection::LangPairCaption(c.Position, "L", "c"));
}

TEST(LangPairCaptionTest, TheLabelComesBackWithoutPositionAndCode)
{
    struct Case
    {
        const char* Caption;
        const char* Label;
    };
    // Only the trailing bracketed code is cut, so a label's own brackets stay. Text without the
    // position prefix, or whose last bracket is not closed, comes back whole.
    const Case cases[] = {
        {"00. English to German [en_de]", "English to German"},
        {"1A. Dr. No [x] to Spanish [a|b]", "Dr. No [x] to Spanish"},
        {"00.  [c]", ""},
        {"not a caption", "not a caption"},
        {"00. open [c", "00. open [c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Label, TTranslatorSelection::LabelOfCaption(c.Caption)) << c.Caption;
}
