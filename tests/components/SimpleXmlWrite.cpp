/*
 * Tests the SimpleXml writer: documents are loaded, saved with SaveToString and compared byte for
 * byte. Each case pins the layout: CR LF line ends, one more space of indent per level, values
 * inline for childless elements, and markup characters as numeric references. Further tests write
 * single nodes at a given indent, check EncodeXmlText, and round-trip values and odd names through
 * save and load. Others cover the declaration added to an empty prolog, save progress, saving and
 * loading files in a TTempDir, and a 65-line configuration that must save back unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SimpleXml.h"
#include "TempDir.h"

namespace
{

// The header a save writes when the prolog is empty, with its CR LF; cases that bring their own
// prolog don't get it.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";

// An input document and the full text SaveToString must produce after loading it.
struct TWriteCase
{
    const char* Input;
    std::string Output;
};

class SimpleXmlWriteDocument : public testing::TestWithParam<TWriteCase>
{
};

TEST_P(SimpleXmlWriteDocument, WritesLayout)
{
    TSimpleXml Xml;
    Xml.LoadFromString(GetParam().Input);
    EXPECT_EQ(Xml.SaveToString(), GetParam().Output);
}

// Worked layout: '<a><b><c/></b><d>x</d></a>' puts b one space in and c two, while d keeps x on
// its own line because it has no children.
INSTANTIATE_TEST_SUITE_P(
    Documents, SimpleXmlWriteDocument,
    testing::Values(
        TWriteCase{"<translationstart/>", Declaration + "<translationstart/>\r\n"},
        TWriteCase{"<a><b><c/></b><d>x</d></a>",
                   Declaration + "<a>\r\n <b>\r\n  <c/>\r\n </b>\r\n <d>x</d>\r\n</a>\r\n"},
        TWriteCase{"<langpair><option value=\"en_de\">English to German</option></langpair>",
                   Declaration + "<langpair>\r\n <option value=\"en_de\">English to German</option>\r\n"
                                 "</langpair>\r\n"},
        // Markup characters in values and attributes become numeric references.
        TWriteCase{"<a>a&lt;b &#38; &#34;q&#39;</a>",
                   Declaration + "<a>a&#60;b &#38; &#34;q&#39;</a>\r\n"},
        TWriteCase{"<a b='x\"y' c:d=\"&#60;&gt;\"/>",
                   Declaration + "<a b=\"x&#34;y\" c:d=\"&#60;&#62;\"/>\r\n"},
        // Unknown references were kept as text, so their "&" is encoded.
        TWriteCase{"<a>AT&amp;T</a>", Declaration + "<a>AT&#38;amp;T</a>\r\n"},
        TWriteCase{"<a>t1<b/>t2</a>", Declaration + "<a>\r\n t1\r\n <b/>\r\n t2\r\n</a>\r\n"},
        // Comment and CDATA texts are written as they are.
        TWriteCase{"<a><!--<c>&--><![CDATA[<x>&]]></a>",
                   Declaration + "<a>\r\n <!--<c>&-->\r\n <![CDATA[<x>&]]>\r\n</a>\r\n"},
        // A prolog is written back as read, without adding a declaration.
        TWriteCase{"<?xml version=\"1.0\" encoding=\"windows-1252\"?><!DOCTYPE a [ <!ELEMENT a ANY> ]>"
                   "<!-- c --><?xml-stylesheet type=\"text/xsl\" p:href='a&lt;b'?><a/>",
                   "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                   "<!DOCTYPE a [ <!ELEMENT a ANY> ]>\r\n<!-- c -->\r\n"
                   "<?xml-stylesheet type=\"text/xsl\" p:href=\"a&#60;b\"?>\r\n<a/>\r\n"},
        TWriteCase{"<?xml version='1.1' standalone='yes'?><a/>",
                   "<?xml version=\"1.1\" standalone=\"yes\"?>\r\n<a/>\r\n"},
        TWriteCase{"<!--only--><a/>", "<!--only-->\r\n<a/>\r\n"},
        // The declaration's values are encoded like attribute values, so they read back.
        TWriteCase{"<?xml version=\"&#34;1&#34;\" encoding='a&lt;b'?><a/>",
                   "<?xml version=\"&#34;1&#34;\" encoding=\"a&#60;b\"?>\r\n<a/>\r\n"},
        // Prefixed element names survive a load and save.
        TWriteCase{"<p:a xmlns:p='u'><p:b>x</p:b><p:c/></p:a>",
                   Declaration + "<p:a xmlns:p=\"u\">\r\n <p:b>x</p:b>\r\n <p:c/>\r\n</p:a>\r\n"},
        // An empty document still gets a declaration, and a root without a name.
        TWriteCase{"", Declaration + "</>\r\n"}));

// Every node kind is written at the indent '  '. An empty text writes nothing, the doctype ignores
// the indent, and a default header carries version 1.0 and the iso-8859-1 encoding.
TEST(SimpleXmlWriteNode, EachKindAtALevel)
{
    TSimpleXmlElemText Text;
    Text.SetValue("a<b");
    TSimpleXmlElemText EmptyText;
    TSimpleXmlElemComment Comment;
    Comment.SetValue(" c ");
    TSimpleXmlElemCData CData;
    CData.SetValue("<d>");
    TSimpleXmlElemHeader Header;
    TSimpleXmlElemDocType DocType;
    DocType.SetValue("html");
    TSimpleXmlElemSheet Sheet;
    Sheet.Properties().Add("href", "s.css");
    TSimpleXmlElemClassic Elem;
    Elem.SetName("e");
    // This value is dropped on saving because the element also gets a child.
    Elem.SetValue("ignored beside children");
    Elem.Properties().Add("k", "v")->SetPrefix("p");
    std::istringstream Child("<c>1</c>");
    std::string EndTag;
    // Loading through Items() attaches <c>1</c> as a child of Elem, which is written one space
    // deeper than Elem.
    Elem.Items().LoadFromStream(Child, nullptr, EndTag);

    const std::vector<std::pair<const TSimpleXmlElem*, std::string>> Cases = {
        {&Text, "  a&#60;b\r\n"},
        {&EmptyText, ""},
        {&Comment, "  <!-- c -->\r\n"},
        {&CData, "  <![CDATA[<d>]]>\r\n"},
        {&Header, "  <?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"},
        {&DocType, "<!DOCTYPE html>\r\n"},
        {&Sheet, "  <?xml-stylesheet href=\"s.css\"?>\r\n"},
        {&Elem, "  <e p:k=\"v\">\r\n   <c>1</c>\r\n  </e>\r\n"},
    };
    for (const auto& Case : Cases)
    {
        std::ostringstream Out;
        Case.first->SaveToStream(Out, "  ", nullptr);
        EXPECT_EQ(Out.str(), Case.second);
    }
    // On its own, a node saves with no indent but still ends its line with CR LF.
    EXPECT_EQ(Text.SaveToString(), "a&#60;b\r\n");
}

// Each of the five characters becomes its decimal reference; CR, LF, tab, bytes above 127, ';' and
// '#' pass through unchanged.
TEST(SimpleXmlWriteText, EncodeReplacesOnlyTheFiveMarkupCharacters)
{
    EXPECT_EQ(EncodeXmlText("\"&'<>"), "&#34;&#38;&#39;&#60;&#62;");
    EXPECT_EQ(EncodeXmlText("a\r\n\t\xE9\x80 z;#"), "a\r\n\t\xE9\x80 z;#");
}

// Each value goes into a child's text and, with CR LF and a double space appended, into a root
// attribute. Both read back unchanged, so attribute values keep the blanks and line breaks that
// element text would collapse.
TEST(SimpleXmlWriteText, ValuesSurviveSaveAndLoad)
{
    const std::vector<std::string> Values = {"a<b", "&", "\"q\" & 'x' > y", "&lt;", "\xE8t\xE9",
                                             "x y"};
    for (const std::string& Value : Values)
    {
        TSimpleXml Xml;
        Xml.LoadFromString("<r><v/></r>");
        Xml.Root().Items().Item(0)->SetValue(Value);
        Xml.Root().Properties().Add("a", Value + "\r\n two  spaces");
        TSimpleXml Back;
        Back.LoadFromString(Xml.SaveToString());
        EXPECT_EQ(Back.Root().Items().Item(0)->Value(), Value);
        EXPECT_EQ(Back.Root().Properties().ValueOf("a"), Value + "\r\n two  spaces");
    }
}

// Names that, written as they are, would read back as other markup: an end tag, a malformed tag
// or attribute, a comment, or a prolog construct. The saved text loads again and saves to the
// same bytes.
TEST(SimpleXmlWriteDocument, NamesThatLookLikeOtherMarkupStillReadBack)
{
    // An element loaded with an empty name, from '<></>', is written '<:/>' so that the reader
    // finds a name again. The last cases show a prefix-only attribute 'c:' keeping its colon.
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"<a><></></a>", "<a>\r\n <:/>\r\n</a>\r\n"},
        {"<: b='1'/>", "<: b=\"1\"/>\r\n"},
        {"<a><:!--x/><:![CDATA[y>z</:![CDATA[y></a>",
         "<a>\r\n <:!--x/>\r\n <:![CDATA[y>z</:![CDATA[y>\r\n</a>\r\n"},
        {"<:!x>1</:!x>", "<:!x>1</:!x>\r\n"},
        {"<:?x/>", "<:?x/>\r\n"},
        // An attribute with neither prefix nor name, and one with a prefix only.
        {"<a b::='1' c:='2'/>", "<a _::=\"1\" c:=\"2\"/>\r\n"},
        {"<a:!--:b/>", "<:!--:b/>\r\n"},
        // A child named "!x" reads back as it is and keeps its form; an empty name inside an
        // element always gets the colon.
        {"<a><!x/><>v</></a>", "<a>\r\n <!x/>\r\n <:>v</:>\r\n</a>\r\n"},
    };
    // Each case is checked twice: the first save must match, and reloading that text must save to
    // the same bytes, so the written form is stable.
    for (const auto& [Input, Output] : Cases)
    {
        TSimpleXml Xml;
        Xml.LoadFromString(Input);
        const std::string Saved = Xml.SaveToString();
        EXPECT_EQ(Saved, Declaration + Output) << Input;
        TSimpleXml Back;
        // ASSERT rather than EXPECT, since comparing a second save is pointless if the saved text
        // does not load.
        ASSERT_NO_THROW(Back.LoadFromString(Saved)) << Saved;
        EXPECT_EQ(Back.SaveToString(), Saved);
    }
}

// Saving changes the document: an empty prolog gets a default header, and that header stays after
// the save.
TEST(SimpleXmlWriteDocument, DeclarationAddedToAnEmptyPrologStays)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<a/>");
    ASSERT_EQ(Xml.Prolog().Count(), 0);
    Xml.SaveToString();
    ASSERT_EQ(Xml.Prolog().Count(), 1);
    auto* Header = dynamic_cast<TSimpleXmlElemHeader*>(Xml.Prolog().Item(0));
    ASSERT_NE(Header, nullptr);
    EXPECT_EQ(Header->Version(), "1.0");
    EXPECT_EQ(Header->Encoding(), "iso-8859-1");
    EXPECT_FALSE(Header->Standalone());
}

// Progress runs from 0 before the first node up to the total, and the final {6, 6} is reported a
// second time at the end. The total includes the header added during this same save.
TEST(SimpleXmlWriteDocument, SaveProgressCountsEveryNodeUpToTheTotal)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<r><a/>t<b><c>x</c></b></r>");
    std::vector<std::pair<int32_t, int32_t>> Progress;
    Xml.OnSaveProgress = [&](TSimpleXml* Sender, int32_t Position, int32_t Total) {
        EXPECT_EQ(Sender, &Xml);
        Progress.emplace_back(Position, Total);
    };
    const std::string Text = Xml.SaveToString();
    // The declaration added on the way counts: 1 prolog node and r, a, t, b, c.
    const std::vector<std::pair<int32_t, int32_t>> Expected = {
        {0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {6, 6}};
    EXPECT_EQ(Progress, Expected);

    // Without a handler the save gives the same text; no second header is added, because the first
    // one stayed in the prolog.
    Xml.OnSaveProgress = nullptr;
    EXPECT_EQ(Xml.SaveToString(), Text);
}

TEST(SimpleXmlWriteFile, ReplacesAnExistingFileAndCreatesAMissingOne)
{
    TTempDir Dir;
    TSimpleXml Xml;
    Xml.LoadFromString("<a>1</a>");
    const std::string Expected = Declaration + "<a>1</a>\r\n";

    const std::string Existing = Dir.File("config.xml");
    // A longer existing file must be replaced completely, so none of its 500 bytes may remain
    // after the shorter save.
    WriteFileBytes(Existing, std::string(500, 'x'));
    Xml.SaveToFile(Existing);
    EXPECT_EQ(ReadFileBytes(Existing), Expected);

    const std::string Fresh = Dir.File("fresh.xml");
    Xml.SaveToFile(Fresh);
    EXPECT_EQ(ReadFileBytes(Fresh), Expected);

    TSimpleXml Back;
    Back.LoadFromFile(Fresh);
    EXPECT_EQ(Back.Root().Value(), "1");

    // A missing folder on saving and a missing file on loading both raise std::runtime_error.
    EXPECT_THROW(Xml.SaveToFile(Dir.File("no/such/folder.xml")), std::runtime_error);
    EXPECT_THROW(Back.LoadFromFile(Dir.File("missing.xml")), std::runtime_error);
}

// The built-in configuration: 65 lines, CR LF between them, none after the last.
std::string DefaultConfiguration()
{
    // One translator block: its simple fields, the language pairs as option value and label, and
    // marker lines copied as they are.
    struct TTranslator
    {
        const char* Name;
        const char* Selected;
        const char* Description;
        std::vector<std::pair<const char*, const char*>> Pairs;
        const char* Charset;
        const char* Url;
        const char* Syntax;
        const char* Separator;
        std::vector<const char*> Markers;
    };
    const std::vector<TTranslator> Translators = {
        {"Babelfish", "1", "Altavista Babelfish - On-Line Systran Translator",
         {{"en_de", "English to German"}, {"de_en", "German to English"},
          {"en_fr", "English to French"}, {"en_it", "English to Italian"},
          {"en_es", "English to Spanish"}, {"en_pt", "English to Portuguese"},
          {"en_ja", "English to Japanese"}, {"en_ko", "English to Korean"},
          {"en_zh", "English to Chinese"}, {"zh_en", "Chinese to English"},
          {"fr_en", "French to English"}, {"fr_de", "French to German"},
          {"de_fr", "German to French"}, {"it_en", "Italian to English"},
          {"pt_en", "Portuguese to English"}, {"es_en", "Spanish to English"},
          {"ru_en", "Russian to English"}, {"ja_en", "Japanese to English"},
          {"ko_en", "Korean to English"}},
         "UTF-8", "http://babelfish.altavista.com/babelfish/tr",
         "lp=[LANGUAGE];tt=urltext;intl=0;urltext=[QUERY]", "_",
         {"<translationstart/>", "<translationend/>", "<transname>q</transname>"}},
        {"Google", "0", "Google - Beta Translator",
         {{"en|de", "English to German"}, {"de|en", "German to English"},
          {"en|es", "English to Spanish"}, {"en|fr", "English to French"},
          {"en|it", "English to Italian"}, {"en|pt", "English to Portuguese"},
          {"de|fr", "German to French"}, {"es|en", "Spanish to English"},
          {"fr|en", "French to English"}, {"fr|de", "French to German"},
          {"it|en", "Italian to English"}, {"pt|en", "Portuguese to English"}},
         "windows-1252", "http://translate.google.com/translate_t",
         "langpair=[LANGUAGE];text=[QUERY]", "|",
         {"<transname/>", "<translationstart>textarea name=q rows=5 cols=45 wrap=PHYSICAL</translationstart>",
          "<translationend>/textarea</translationend>"}},
    };
    // The lines follow the writer's own layout, one space of indent per level and values inline,
    // so the loaded text saves back identically.
    std::vector<std::string> Lines = {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
                                      "<translators>"};
    // A childless element two spaces in, with its value on the same line.
    auto Field = [](const char* Name, const std::string& Value) {
        return std::string("  <") + Name + ">" + Value + "</" + Name + ">";
    };
    for (const TTranslator& T : Translators)
    {
        Lines.push_back(" <translator>");
        Lines.push_back(Field("name", T.Name));
        Lines.push_back(Field("selected", T.Selected));
        Lines.push_back(Field("description", T.Description));
        Lines.push_back("  <langpair>");
        for (const auto& Pair : T.Pairs)
            Lines.push_back(std::string("   <option value=\"") + Pair.first + "\">" + Pair.second +
                            "</option>");
        Lines.push_back("  </langpair>");
        Lines.push_back(Field("sellang", "0"));
        Lines.push_back(Field("charset", T.Charset));
        Lines.push_back(Field("URL", T.Url));
        Lines.push_back(Field("syntax", T.Syntax));
        Lines.push_back(Field("lsep", T.Separator));
        for (const char* Marker : T.Markers)
            Lines.push_back(std::string("  ") + Marker);
        Lines.push_back(" </translator>");
    }
    Lines.push_back(" <seltrans>0</seltrans>");
    Lines.push_back("</translators>");

    std::string Text;
    for (const std::string& Line : Lines)
        Text += (Text.empty() ? "" : "\r\n") + Line;
    // Worked count: each block has 15 fixed lines plus its pairs, 15+19 and 15+12, so 34+27, plus
    // 2 lines before and 2 after, gives 65.
    EXPECT_EQ(Lines.size(), 65u);
    return Text;
}

TEST(SimpleXmlWriteDocument, DefaultConfigurationRoundTripsByteForByte)
{
    const std::string Text = DefaultConfiguration();
    TSimpleXml Xml;
    Xml.LoadFromString(Text);

    const TSimpleXmlElem& Root = Xml.Root();
    ASSERT_EQ(Root.Name(), "translators");
    // The two translator blocks and the final seltrans.
    ASSERT_EQ(Root.Items().Count(), 3);
    const TSimpleXmlElem* Google = Root.Items().Item(1);
    const TSimpleXmlElem* Pairs = Google->Items().ItemByName("langpair");
    ASSERT_NE(Pairs, nullptr);
    EXPECT_EQ(Pairs->Items().Count(), 12);
    // The fourth option of the second block, read through its first and only attribute.
    EXPECT_EQ(Pairs->Items().Item(3)->Properties().Item(0)->Value(), "en|fr");
    EXPECT_EQ(Google->Items().ItemByName("translationstart")->Value(),
              "textarea name=q rows=5 cols=45 wrap=PHYSICAL");
    // Item(2) is seltrans, whose text 0 reads as an integer.
    EXPECT_EQ(Root.Items().Item(2)->IntValue(), 0);

    EXPECT_EQ(Xml.SaveToString(), Text + "\r\n");

    // Picking the third pair changes exactly that service's sellang line.
    Google->Items().ItemByName("sellang")->SetIntValue(2);
    std::string Changed = Text + "\r\n";
    const std::string Old = "<sellang>0</sellang>";
    // rfind finds the last sellang line, which belongs to the second block, the one changed above.
    Changed.replace(Changed.rfind(Old), Old.size(), "<sellang>2</sellang>");
    EXPECT_EQ(Xml.SaveToString(), Changed);
}

} // namespace
