/*
 * Tests the SimpleXml reader by loading documents and comparing the resulting tree with a compact
 * one-line picture of it. Dump and DumpDocument build that picture, so each parameterised case
 * only pairs an input with its expected picture or, for malformed input, with the exact
 * TSimpleXmlInvalid message. Further tests drive single node readers straight from a stream to
 * check where they stop and which opener errors they raise. The rest covers load events and
 * progress, what stays after a failed load, million-level nesting, cut and damaged input, and
 * DecodeXmlText on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SimpleXml.h"

namespace
{

// Single quotes make empty and blank-edged values visible in a picture; quotes inside Text are not
// escaped.
std::string Quoted(const std::string& Text)
{
    return "'" + Text + "'";
}

// A compact picture of a node: element name (with prefix), [attributes], ='value', {children};
// text #'...', comment !'...', CDATA C'...'; prolog nodes ?xml(version,encoding,standalone),
// D'...' and ?sheet[...].
std::string Dump(const TSimpleXmlElem& Node)
{
    // Leaf kinds print only a one-letter tag and their quoted value; names, attributes and
    // children are never shown for them.
    if (dynamic_cast<const TSimpleXmlElemText*>(&Node))
        return "#" + Quoted(Node.Value());
    if (dynamic_cast<const TSimpleXmlElemComment*>(&Node))
        return "!" + Quoted(Node.Value());
    if (dynamic_cast<const TSimpleXmlElemCData*>(&Node))
        return "C" + Quoted(Node.Value());
    if (dynamic_cast<const TSimpleXmlElemDocType*>(&Node))
        return "D" + Quoted(Node.Value());
    // The three header fields print in fixed order, so an absent version or encoding leaves an
    // empty slot, as in ?xml(,x,no), and a false Standalone prints no.
    if (auto* Header = dynamic_cast<const TSimpleXmlElemHeader*>(&Node))
        return "?xml(" + Header->Version() + "," + Header->Encoding() + "," +
               (Header->Standalone() ? "yes" : "no") + ")";

    // Stylesheet nodes fall through to the element rendering so that their attributes print,
    // marked by ?sheet in front; every other kind starts from an empty string.
    std::string Out = dynamic_cast<const TSimpleXmlElemSheet*>(&Node) ? "?sheet" : "";
    if (!Node.Prefix().empty())
        Out += Node.Prefix() + ":";
    Out += Node.Name();
    // HasProperties is checked before Properties() is touched, and an empty list prints no
    // brackets at all, so a[] never appears.
    if (Node.HasProperties() && Node.Properties().Count() > 0)
    {
        Out += "[";
        for (const TSimpleXmlProp* Prop : Node.Properties())
        {
            // The first attribute is recognised by the output still ending in the opening bracket;
            // every later one gets a comma before it.
            if (Out.back() != '[')
                Out += ",";
            if (!Prop->Prefix().empty())
                Out += Prop->Prefix() + ":";
            Out += Prop->Name() + "=" + Prop->Value();
        }
        Out += "]";
    }
    // The value prints only when non-empty, so mixed content, whose own value stays empty, shows
    // its text only through #'...' children.
    if (!Node.Value().empty())
        Out += "=" + Quoted(Node.Value());
    if (Node.HasItems() && Node.Items().Count() > 0)
    {
        Out += "{";
        for (const TSimpleXmlElem* Child : Node.Items())
        {
            if (Out.back() != '{')
                Out += ",";
            // Recursion follows the tree depth, which is why the million-level test counts and
            // writes its tree without using Dump.
            Out += Dump(*Child);
        }
        Out += "}";
    }
    return Out;
}

// Prolog nodes come first in read order, each followed by a space, then '| ' and the root; '<a/>'
// gives '| a', and an empty document with an unnamed root gives '| ' alone.
std::string DumpDocument(const TSimpleXml& Xml)
{
    std::string Out;
    for (int I = 0; I < Xml.Prolog().Count(); ++I)
        Out += Dump(*Xml.Prolog().Item(I)) + " ";
    return Out + "| " + Dump(Xml.Root());
}

// One input document and the DumpDocument picture expected after loading it into a fresh
// TSimpleXml.
struct TDocCase
{
    const char* Input;
    const char* Tree;
};

class SimpleXmlReadDocument : public testing::TestWithParam<TDocCase>
{
};

TEST_P(SimpleXmlReadDocument, GivesTree)
{
    TSimpleXml Xml;
    Xml.LoadFromString(GetParam().Input);
    EXPECT_EQ(DumpDocument(Xml), GetParam().Tree);
}

// Worked example for the text rules: '<a>one\r\n   two</a>' keeps the CR, while the LF and the
// three blanks after it collapse, giving the value 'one\rtwo'.
INSTANTIATE_TEST_SUITE_P(
    Documents, SimpleXmlReadDocument,
    testing::Values(
        TDocCase{"<translationstart/>", "| translationstart"},
        TDocCase{"<option value=\"en|de\">English to German</option>",
                 "| option[value=en|de]='English to German'"},
        // Text: leading blanks skipped, runs collapsed, a line break eats the blanks after it.
        TDocCase{"<a>  x   y  </a>", "| a='x y '"},
        TDocCase{"<a>one\r\n   two</a>", "| a='one\rtwo'"},
        TDocCase{"<a>x\t\ty</a>", "| a='x\t\ty'"},
        TDocCase{"<a>x &#38;lt; y</a>", "| a='x &lt; y'"},
        TDocCase{"<a>&lt;b&gt;</a>", "| a='<b>'"},
        TDocCase{"<a>AT&amp;T</a>", "| a='AT&amp;T'"},
        // A reference that resolves to nothing leaves an empty element.
        TDocCase{"<a>&#300;</a>", "| a"},
        // Mixed content keeps its text runs as children; the element's own value stays empty.
        TDocCase{"<a>t1<b/>t2</a>", "| a{#'t1',b,#'t2'}"},
        TDocCase{"<a><b/><c>x</c></a>", "| a{b,c='x'}"},
        // The same below the root, where a text run stays aside until something follows it.
        TDocCase{"<r><a>t1<b/>t2</a></r>", "| r{a{#'t1',b,#'t2'}}"},
        TDocCase{"<r><a> t <!--c--></a><b>u</b><c></c></r>", "| r{a{#'t ',!'c'},b='u',c}"},
        TDocCase{"<a>\r\n <b>1</b>\r\n <b>2</b>\r\n</a>", "| a{b='1',b='2'}"},
        TDocCase{"<a><b\tc='1'/><d\r\n/></a>", "| a{b[c=1],d}"},
        // Attributes: either quote, blanks and line breaks kept, markup allowed, prefixes split.
        TDocCase{"<a v=' x\r\n  y '/>", "| a[v= x\r\n  y ]"},
        TDocCase{"<a xml:lang=\"en\" b='q\"r' c=\"<>\"/>", "| a[xml:lang=en,b=q\"r,c=<>]"},
        TDocCase{"<a v=\"&#60;&amp;&#x41;\"/>", "| a[v=<&amp;A]"},
        TDocCase{"<a x=\"1\"y=\"2\"  >v</a>", "| a[x=1,y=2]='v'"},
        // A lone comment or CDATA section is a child, not the value.
        TDocCase{"<a><!-- c --><![CDATA[<x> & ]]></a>", "| a{!' c ',C'<x> & '}"},
        TDocCase{"<a><![CDATA[x]]></a>", "| a{C'x'}"},
        TDocCase{"<a><!--a--->b--></a>", "| a{!'a--->b'}"},
        TDocCase{"<a><![CDATA[a]b]]c]]></a>", "| a{C'a]b]]c'}"},
        // Prolog.
        TDocCase{"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a/>",
                 "?xml(1.0,windows-1252,no) | a"},
        TDocCase{"<?xml version='1.1' standalone=\"yes\"?><a/>", "?xml(1.1,,yes) | a"},
        TDocCase{"<?xml encoding='x' standalone='no'?><a/>", "?xml(,x,no) | a"},
        TDocCase{"<!-- hi -->\n<!DOCTYPE a [ <!ELEMENT a ANY> ]>\n"
                 "<?xml-stylesheet type=\"text/xsl\" href='s.xsl'?>\n<a/>",
                 "!' hi ' D'a [ <!ELEMENT a ANY> ]' ?sheet[type=text/xsl,href=s.xsl] | a"},
        TDocCase{"<!DOCTYPE \t a SYSTEM \"a.dtd\"\r\n><a/>", "D'a SYSTEM \"a.dtd\"' | a"},
        // A declaration not followed by a space is never recognised and swallows the rest.
        TDocCase{"<?xml\r\nversion='1.0'?><a/>", "| "},
        TDocCase{"", "| "},
        TDocCase{" \t\r\n ", "| "},
        // Nothing after the root element is read.
        TDocCase{"<a/>junk<b/>", "| a"},
        TDocCase{"<a>1</a></b>< x", "| a='1'"},
        // Prefixed element names are matched with their prefix.
        TDocCase{"<p:a><p:b>x</p:b><c/></p:a>", "| p:a{p:b='x',c}"},
        // Data ending inside the root's start tag keeps what was read.
        TDocCase{"<a b='1' ", "| a[b=1]"}));

// Input that must make LoadFromString throw TSimpleXmlInvalid, paired with the exact what() text.
struct TErrorCase
{
    const char* Input;
    const char* Message;
};

class SimpleXmlReadMalformed : public testing::TestWithParam<TErrorCase>
{
};

TEST_P(SimpleXmlReadMalformed, RaisesMessage)
{
    TSimpleXml Xml;
    try
    {
        Xml.LoadFromString(GetParam().Input);
        // Reaching this line means the input was accepted. Any exception other than
        // TSimpleXmlInvalid is not caught here and also fails the test.
        FAIL() << "no error for " << GetParam().Input;
    }
    catch (const TSimpleXmlInvalid& E)
    {
        EXPECT_STREQ(E.what(), GetParam().Message);
    }
}

// The messages are pinned as the reader produces them: a truncated header or DOCTYPE reports
// 'Invalid Comment', and data ending inside content reports an empty end tag '</>'.
INSTANTIATE_TEST_SUITE_P(
    Documents, SimpleXmlReadMalformed,
    testing::Values(
        TErrorCase{"text<a/>", "Invalid Document: Unexpected text in file prolog."},
        TErrorCase{"\xEF\xBB\xBF<a/>", "Invalid Document: Unexpected text in file prolog."},
        TErrorCase{"<!-- c -->x<a/>", "Invalid Document: Unexpected text in file prolog."},
        TErrorCase{"< a/>", "Invalid XML Element: Malformed tag found (no valid name)"},
        TErrorCase{"<a>< b/></a>", "Invalid XML Element: Malformed tag found (no valid name)"},
        TErrorCase{"<a/x>", "Invalid XML Element: Expected end of tag but x found."},
        TErrorCase{"<a>text</b>",
                   "Invalid XML Element: Erroneous end of tag, expecting </a> but </b> found."},
        TErrorCase{"<a>text</A>",
                   "Invalid XML Element: Erroneous end of tag, expecting </a> but </A> found."},
        TErrorCase{"<a>text</a >",
                   "Invalid XML Element: Erroneous end of tag, expecting </a> but </a > found."},
        TErrorCase{"<p:a>x</a>",
                   "Invalid XML Element: Erroneous end of tag, expecting </p:a> but </a> found."},
        // Data ending inside content, a cut-off end tag included.
        TErrorCase{"<a>x",
                   "Invalid XML Element: Erroneous end of tag, expecting </a> but </> found."},
        TErrorCase{"<a>x</a",
                   "Invalid XML Element: Erroneous end of tag, expecting </a> but </> found."},
        TErrorCase{"<a><b>",
                   "Invalid XML Element: Erroneous end of tag, expecting </b> but </> found."},
        TErrorCase{"<a><b",
                   "Invalid XML Element: Erroneous end of tag, expecting </a> but </> found."},
        TErrorCase{"<a b = \"1\"/>",
                   "Invalid XML Element: Unexpected character in properties declaration (  found)."},
        TErrorCase{"<a $='1'/>",
                   "Invalid XML Element: Unexpected character in properties declaration ($ found)."},
        TErrorCase{"<a b.c='1'/>",
                   "Invalid XML Element: Unexpected character in properties declaration (. found)."},
        TErrorCase{"<a b='1' c/>",
                   "Invalid XML Element: Unexpected character in properties declaration (/ found)."},
        TErrorCase{"<a><!DOCTYPE x></a>",
                   "Invalid XML Element: Unexpected character in properties declaration (> found)."},
        TErrorCase{"<a b=1/>", "Invalid XML Element: Unexpected character in property declaration. "
                               "Expecting \" or ' but 1 found."},
        TErrorCase{"<!-- x", "Invalid Comment: Unexpected end of data"},
        TErrorCase{"<a><!-- x --</a>", "Invalid Comment: Unexpected end of data"},
        TErrorCase{"<a><![CDATA[x]]</a>", "Invalid CDATA: Unexpected end of data"},
        TErrorCase{"<?xml version='1.0'", "Invalid Comment: Unexpected end of data"},
        TErrorCase{"<?xml version='1.0'><a/>", "Invalid Header: Expected ? Found >"},
        TErrorCase{"<?xml version='1.0'?<a/>", "Invalid Header: Expected > Found <"},
        TErrorCase{"<!DOCTYPE a", "Invalid Comment: Unexpected end of data"},
        TErrorCase{"<!DOCTYPE a [ <!ELEMENT a ANY> <a/>", "Invalid Comment: Unexpected end of data"},
        TErrorCase{"<?xml-stylesheet href='a'", "Invalid Stylesheet: Unexpected end of data"},
        TErrorCase{"<?xml-stylesheet href='a'/><a/>", "Invalid Stylesheet: Expected ? Found /"}));

// The opener checks of each reader, reachable when a node reads itself from a stream.
struct TOpenerCase
{
    // Builds a fresh default-constructed node of the kind under test, so no case sees state left
    // by another.
    std::function<std::unique_ptr<TSimpleXmlElem>()> Make;
    const char* Input;
    const char* Message;
};

TEST(SimpleXmlReadNode, OpenerMismatchNamesExpectedAndFoundByte)
{
    // Each input differs from its kind's opener in one byte or ends before the opener is complete.
    // The message names the expected and the found byte, and 'xmL' against 'l' shows the match is
    // case-sensitive.
    const std::vector<TOpenerCase> Cases = {
        {[] { return std::make_unique<TSimpleXmlElemClassic>(); }, "x<a/>",
         "Invalid XML Element: Expected beginning of tag but x found."},
        {[] { return std::make_unique<TSimpleXmlElemComment>(); }, "<!-x-->",
         "Invalid Comment: Expected - Found x"},
        {[] { return std::make_unique<TSimpleXmlElemComment>(); }, "<!-",
         "Invalid Comment: Unexpected end of data"},
        {[] { return std::make_unique<TSimpleXmlElemCData>(); }, "<![CDATX[x]]>",
         "Invalid CDATA: Expected A Found X"},
        {[] { return std::make_unique<TSimpleXmlElemHeader>(); }, "<?xmL version='1'?>",
         "Invalid Header: Expected l Found L"},
        {[] { return std::make_unique<TSimpleXmlElemDocType>(); }, "<!DOCTYPX a>",
         "Invalid Header: Expected E Found X"},
        {[] { return std::make_unique<TSimpleXmlElemSheet>(); }, "<?xml-stylesheeT?>",
         "Invalid Stylesheet: Expected t Found T"},
    };
    for (const TOpenerCase& Case : Cases)
    {
        std::istringstream Stream(Case.Input);
        std::unique_ptr<TSimpleXmlElem> Node = Case.Make();
        try
        {
            // The node reads with no owning document, straight from the opener at the start of the
            // stream.
            Node->LoadFromStream(Stream, nullptr);
            // ADD_FAILURE rather than FAIL, so the remaining cases still run after an accepted
            // input.
            ADD_FAILURE() << "no error for " << Case.Input;
        }
        catch (const TSimpleXmlInvalid& E)
        {
            EXPECT_STREQ(E.what(), Case.Message) << Case.Input;
        }
    }
}

// Each reader leaves the stream just after what it consumed, so a caller can go on from there.
TEST(SimpleXmlReadNode, LeavesStreamAfterWhatItRead)
{
    // A read step bound to one reader object, its input, and the offset tellg must report
    // afterwards.
    struct TCase
    {
        std::function<void(std::istream&)> Read;
        const char* Input;
        std::streamoff Position;
    };
    // The readers live outside the cases so that their content can be checked after the loop.
    // Elems is built with Elem as its owner, which then becomes the parent of each loaded child.
    TSimpleXmlElemClassic Elem;
    TSimpleXmlElemText Text;
    TSimpleXmlElemComment Comment;
    TSimpleXmlElemsProlog Prolog;
    TSimpleXmlProps Props;
    TSimpleXmlElems Elems(&Elem);
    std::string EndTag;
    // Worked offsets: '<a>1</a><b/>' stops at 8, right after </a>. The text reader stops at 5
    // before '<'. The prolog reader takes a 21-byte header, a space, an 8-byte comment and CR LF,
    // stopping at 32 on the root's '<'. Props stops at 13, before '/>'. Elems consumes
    // '<b/>x</a>', 9 bytes.
    const std::vector<TCase> Cases = {
        {[&](std::istream& S) { Elem.LoadFromStream(S, nullptr); }, "<a>1</a><b/>", 8},
        {[&](std::istream& S) { Elem.LoadFromStream(S, nullptr); }, "<a/> ", 4},
        {[&](std::istream& S) { Text.LoadFromStream(S, nullptr); }, "ab  c<d/>", 5},
        {[&](std::istream& S) { Comment.LoadFromStream(S, nullptr); }, "<!--x-->rest", 8},
        {[&](std::istream& S) { Prolog.LoadFromStream(S, nullptr); },
         "<?xml version='1.0'?> <!--c-->\r\n<root/>", 32},
        {[&](std::istream& S) { Props.LoadFromStream(S); }, " x='1' y=\"2\" />", 13},
        {[&](std::istream& S) { Elems.LoadFromStream(S, nullptr, EndTag); }, "<b/>x</a>tail", 9},
    };
    for (const TCase& Case : Cases)
    {
        std::istringstream Stream(Case.Input);
        Case.Read(Stream);
        // tellg returns -1 once eofbit or failbit is set, so a matching offset also shows that the
        // reader neither failed nor ran into the end of its data.
        EXPECT_EQ(static_cast<std::streamoff>(Stream.tellg()), Case.Position) << Case.Input;
    }
    EXPECT_EQ(EndTag, "a");
    // The two items are the element b and the text x read before the end tag.
    EXPECT_EQ(Elems.Count(), 2);
    EXPECT_EQ(Elems.Item(0)->Parent(), &Elem);
    EXPECT_EQ(Text.Value(), "ab c");
    EXPECT_EQ(Props.ValueOf("y"), "2");
    // The header and the comment; the whitespace between them adds no node.
    EXPECT_EQ(Prolog.Count(), 2);
}

TEST(SimpleXmlReadNode, DocumentReadsFromCurrentStreamPosition)
{
    TSimpleXml Xml;
    std::istringstream Stream("xx <r a='1'/> tail");
    // The document starts at offset 3, skipping 'xx '. Loading stops right after the root's '/>'
    // at 13 and leaves ' tail' unread.
    Stream.seekg(3);
    std::vector<std::pair<int32_t, int32_t>> Progress;
    Xml.OnLoadProgress = [&](TSimpleXml* Sender, int32_t Position, int32_t Total) {
        EXPECT_EQ(Sender, &Xml);
        Progress.emplace_back(Position, Total);
    };
    Xml.LoadFromStream(Stream);
    EXPECT_EQ(Xml.Root().Name(), "r");
    EXPECT_EQ(Stream.tellg(), 13);
    // One report at the start and one at the end, each with the whole stream length of 18 as
    // total, not just the remaining part.
    const std::vector<std::pair<int32_t, int32_t>> Expected = {{3, 18}, {13, 18}};
    EXPECT_EQ(Progress, Expected);
}

// During a document load, only the root raises OnTagParsed and OnValueParsed, once it is complete.
// Children, text and prolog nodes stay silent, and a root with mixed content reports an empty
// value.
TEST(SimpleXmlReadEvents, OnlyTheRootReportsOnceComplete)
{
    TSimpleXml Xml;
    std::vector<std::string> Events;
    Xml.OnTagParsed = [&](TSimpleXml*, const std::string& Name) { Events.push_back("tag " + Name); };
    Xml.OnValueParsed = [&](TSimpleXml*, const std::string& Name, const std::string& Value) {
        Events.push_back("value " + Name + "=" + Value);
    };
    Xml.LoadFromString("<?xml version='1.0'?><!--c--><r><a>1</a>t<b/></r>");
    EXPECT_EQ(Events, (std::vector<std::string>{"tag r", "value r="}));

    Events.clear();
    Xml.LoadFromString("<r>v</r>");
    EXPECT_EQ(Events, (std::vector<std::string>{"tag r", "value r=v"}));

    // An element or text read on its own with the document reports itself.
    Events.clear();
    // A text node read alone with the document decodes '&lt;', stops before the final '<', and
    // reports itself with an empty name.
    TSimpleXmlElemText Text;
    std::istringstream Stream("a &lt; b<");
    Text.LoadFromStream(Stream, &Xml);
    EXPECT_EQ(Events, (std::vector<std::string>{"value =a < b"}));
}

// The load fails at </f>. By then attribute a=1 and the complete children b and c{d} are already
// attached to the root and stay there, and the new header has replaced the prolog.
TEST(SimpleXmlReadFailure, TreeKeepsWhatWasCompleteBeforeTheError)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<old/>");
    EXPECT_THROW(Xml.LoadFromString("<?xml version='1.0'?><r a='1'><b>1</b><c><d/></c><e>x</f></r>"),
                 TSimpleXmlInvalid);
    // The root is named only once complete, so it keeps its earlier name.
    EXPECT_EQ(DumpDocument(Xml), "?xml(1.0,,no) | old[a=1]{b='1',c{d}}");
}

// Each load clears the prolog and the root's attributes and children before reading.
TEST(SimpleXmlReadFailure, LoadReplacesEarlierContent)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<?xml version='1.0'?><r a='1'>v</r>");
    Xml.LoadFromString("<s><t/></s>");
    EXPECT_EQ(DumpDocument(Xml), "| s{t}");
    Xml.LoadFromString("<p:r>v</p:r>");
    Xml.LoadFromString("");
    // An empty document empties the root but leaves its name.
    EXPECT_EQ(DumpDocument(Xml), "| r");
    // Unlike the name, the prefix p from the earlier '<p:r>' is cleared by the empty load.
    EXPECT_EQ(Xml.Root().Prefix(), "");
}

// Nesting far deeper than any call stack could follow is read, counted, written and freed.
TEST(SimpleXmlReadDepth, MillionLevels)
{
    const size_t Depth = 1000000;
    std::string Text;
    for (size_t I = 0; I < Depth; ++I)
        Text += "<a>";
    // The opening half is kept so that data ending a million levels deep can be checked to report
    // the innermost missing end tag.
    const std::string Unclosed = Text;
    for (size_t I = 0; I < Depth; ++I)
        Text += "</a>";

    TSimpleXml Xml;
    Xml.LoadFromString(Text);
    // NodeCount includes the root itself, so it equals the number of '<a>' tags.
    EXPECT_EQ(Xml.Root().NodeCount(), static_cast<int>(Depth));

    // Count what the writer produces instead of keeping it: the indentation alone is
    // quadratic in the depth.
    struct TCountingBuf : std::streambuf
    {
        // Counts every byte and drops it; overflow takes single-character writes and returns C, so
        // the stream does not fail on them.
        std::streamsize Bytes = 0;
        std::streamsize xsputn(const char*, std::streamsize N) override
        {
            Bytes += N;
            return N;
        }
        int_type overflow(int_type C) override
        {
            ++Bytes;
            return C;
        }
    } Sink;
    std::ostream Out(&Sink);
    Xml.Root().SaveToStream(Out, "", nullptr);
    // Level i < depth-1 writes "<a>" and "</a>" lines, the innermost "<a/>", each indented by i.
    const auto D = static_cast<std::streamsize>(Depth);
    // Each level i from 0 to D-2 writes i spaces plus '<a>\r\n' (5) and again plus '</a>\r\n' (6),
    // so 11+2i bytes; the innermost writes D-1 spaces plus '<a/>\r\n'. Summing 2i gives
    // (D-1)(D-2). For D=2 this is 0+11+1+6 = 18 bytes.
    EXPECT_EQ(Sink.Bytes, (D - 1) * (D - 2) + 11 * (D - 1) + (D - 1) + 6);

    try
    {
        // The unclosed data ends inside the innermost element, so the message expects </a> and
        // finds an empty end tag.
        Xml.LoadFromString(Unclosed);
        FAIL() << "unclosed elements accepted";
    }
    catch (const TSimpleXmlInvalid& E)
    {
        EXPECT_STREQ(E.what(),
                     "Invalid XML Element: Erroneous end of tag, expecting </a> but </> found.");
    }
}

// Cut or damaged input either loads or raises TSimpleXmlInvalid; under the sanitizers this also
// shows that no reader looks past the end of its data.
TEST(SimpleXmlReadFailure, CutAndDamagedDocumentsOnlyRaiseInvalid)
{
    // The sample holds every construct the reader knows: header, comment, DOCTYPE with an internal
    // subset, stylesheet, prefixed attribute, references, mixed text, comment, CDATA and a
    // prefixed element.
    const std::string Sample =
        "<?xml version=\"1.0\" encoding='x'?>\r\n<!-- c -->\r\n<!DOCTYPE r [ <!ENTITY e \"v\"> ]>\r\n"
        "<?xml-stylesheet href=\"s\"?>\r\n<r a=\"1\" p:b='&lt;2'>\r\n <x>one &amp; &#65;</x>\r\n"
        " t<!--d--><![CDATA[e]]>\r\n <y/>\r\n <q:z>z</q:z>\r\n</r>\r\n";
    // Only TSimpleXmlInvalid is swallowed, and the partial tree is then saved, so saving after a
    // failed load is exercised too. Any other exception reaches EXPECT_NO_THROW.
    auto Load = [](const std::string& Text) {
        TSimpleXml Xml;
        try
        {
            Xml.LoadFromString(Text);
        }
        catch (const TSimpleXmlInvalid&)
        {
        }
        Xml.SaveToString();
    };
    // Every prefix of the sample is loaded, from the empty string up to the whole text.
    for (size_t Length = 0; Length <= Sample.size(); ++Length)
        EXPECT_NO_THROW(Load(Sample.substr(0, Length))) << Sample.substr(0, Length);
    // Each position is overwritten in turn by each of 17 bytes. The explicit length keeps the zero
    // byte, which a plain literal constructor would stop at.
    for (size_t At = 0; At < Sample.size(); ++At)
        for (const char Byte : std::string("<>/=\"'&;:[]-!? \0x", 17))
        {
            std::string Damaged = Sample;
            Damaged[At] = Byte;
            EXPECT_NO_THROW(Load(Damaged)) << Damaged;
        }
}

// Input text, whether blank runs collapse, and the decoded result.
struct TDecodeCase
{
    const char* Text;
    bool Collapse;
    std::string Expected;
};

TEST(SimpleXmlDecode, References)
{
    // Only numeric references and lt or gt in any case are resolved; amp, quot and apos stay as
    // text. '&x41;' shows that a bare x also reads as hex, a number too large yields nothing, and
    // any unterminated or malformed reference is kept as written.
    const std::vector<TDecodeCase> Cases = {
        {"&amp;", false, "&amp;"},
        {"&quot;&apos;", false, "&quot;&apos;"},
        {"&#38;", false, "&"},
        {"&#x41;&#X42;&#0x43;&#0X44;", false, "ABCD"},
        {"&x41;", false, "A"},
        {"&LT;&Gt;&#lt;", false, "<><"},
        {"&#0;", false, std::string(1, '\0')},
        {"&#100;&#101;&#231;&#232;&#233;&#234;&#252;", false, "d\xE8\xE9"},
        {"&#99999999999999999999999;", false, ""},
        {"a & b", false, "a & b"},
        {"&", false, "&"},
        {"&;", false, "&;"},
        {"&#;", false, "&#;"},
        {"&1;", false, "&1;"},
        {"&#12ab;", false, "&#12ab;"},
        {"&#x4G;", false, "&#x4G;"},
        {"&lt", false, "&lt"},
        {"&#6", false, "&#6"},
        {"&a-b;", false, "&a-b;"},
        {"&a&lt;", false, "&a<"},
        {"&&lt;", false, "&<"},
        // Blank runs: CR, LF and space collapse, tabs do not; the first byte always stays.
        {"a \r\n b", true, "a b"},
        {"a\r\n\r\nb", true, "a\rb"},
        {"a\t\t b", true, "a\t\t b"},
        {"  x  ", true, " x "},
        {"a  \r\n b", false, "a  \r\n b"},
        {"a&#32; b", true, "a b"},
        {"&#32; x", true, " x"},
    };
    // The message names the case and its mode, since the same text decodes differently with and
    // without collapsing.
    for (const TDecodeCase& Case : Cases)
        EXPECT_EQ(DecodeXmlText(Case.Text, Case.Collapse), Case.Expected)
            << Case.Text << (Case.Collapse ? " (collapsing)" : "");
}

} // namespace
