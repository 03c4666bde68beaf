#include "AnswerReading.h"
#include "DictLookup.h"
#include "DictPage.h"
#include "MultiHttpGrabber.h"
#include "ServiceRequest.h"
#include "SimpleXml.h"

#include <gtest/gtest.h>

namespace {

// The dict answer element selects the dict way of reading answers, and lsep is the separator
// inside the langpair option value.
const char* DictService = R"(<translator>
 <name>Dictionary on this computer (dictd)</name>
 <langpair><option value="eng|deu">English to German</option></langpair>
 <sellang>0</sellang>
 <charset>UTF-8</charset>
 <URL>dict://127.0.0.1:2628</URL>
 <lsep>|</lsep>
 <answer>dict</answer>
</translator>)";

std::string Crlf(const std::string& Lines)
{
    std::string Out;
    for (char C : Lines)
        Out += C == '\n' ? std::string("\r\n") : std::string(1, C);
    return Out;
}

} // namespace

TEST(DictLookup, DatabasesAndAddresses)
{
    // Codes of two or three letters, in any case, map to the fd-source-target form; a region after
    // an underscore is dropped, fre and ger become fra and deu, and an unknown code is kept as it
    // is. Each pair is passed with the separator it uses.
    const std::pair<std::string, std::string> Pairs[] = {
        {"eng|deu", "fd-eng-deu"}, {"en_de", "fd-eng-deu"}, {"EN_DE", "fd-eng-deu"},
        {"spa|por_BR", "fd-spa-por"}, {"fre|ger", "fd-fra-deu"}, {"xx|eng", "fd-xx-eng"},
    };
    for (const auto& [Pair, Database] : Pairs)
        EXPECT_EQ(DictDatabaseOfPair(Pair, Pair.find('|') != std::string::npos ? "|" : "_"), Database) << Pair;

    // A trailing slash on the base is not doubled, and the word is percent-encoded.
    EXPECT_EQ(DictDefineUrl("dict://127.0.0.1:2628/", "Straße", "fd-deu-eng"),
              "dict://127.0.0.1:2628/d:Stra%C3%9Fe:fd-deu-eng");
    EXPECT_EQ(DictDefineUrl("dict://127.0.0.1:2628", "a:b c", "fd-eng-deu"),
              "dict://127.0.0.1:2628/d:a%3Ab%20c:fd-eng-deu")
        << "a colon in the word would start the database";
    // MATCH asks with the lev strategy, and SHOW DB names no database.
    EXPECT_EQ(DictMatchUrl("dict://h:1", "hose", "fd-eng-deu"), "dict://h:1/m:hose:fd-eng-deu:lev");
    EXPECT_EQ(DictShowDatabasesUrl("dict://h:1"), "dict://h:1/show:db");

    // The service definition goes through the request composition like any other.
    TSimpleXml Xml;
    Xml.LoadFromString(DictService);
    // The blanks and line end around the word are trimmed before it enters the address; the
    // request is a GET with no headers.
    const TServiceRequest Forward = ComposeServiceRequest(&Xml.Root(), "ENG|DEU", "eng|deu", "  house\n", false);
    EXPECT_EQ(Forward.Url, "dict://127.0.0.1:2628/d:house:fd-eng-deu");
    EXPECT_EQ(Forward.DictWord, "house");
    EXPECT_EQ(Forward.Method, "GET");
    EXPECT_TRUE(Forward.Headers.empty());
    // Reverse swaps the pair, so the German word is looked up in fd-deu-eng.
    const TServiceRequest Back = ComposeServiceRequest(&Xml.Root(), "ENG|DEU", "eng|deu", "Haus", true);
    EXPECT_EQ(Back.Url, "dict://127.0.0.1:2628/d:Haus:fd-deu-eng");
    EXPECT_EQ(Back.DictDatabase, "fd-deu-eng");
}

TEST(DictLookup, PairsMarkedInstalledBySHOWDB)
{
    TSimpleXml Xml;
    Xml.LoadFromString("<translator><name>D</name><langpair><option value=\"eng|deu\">a</option>"
                       "<option value=\"eng|ita\">b</option><option value=\"deu|eng\">c</option></langpair>"
                       "<lsep>|</lsep><answer>dict</answer></translator>");
    // SHOW DB lists fd-deu-eng and fd-eng-deu, and each langpair option is marked by whether its
    // database is in that list, so eng|ita is false; an empty answer marks none.
    const TDictAnswer ShowDb = ReadDictAnswer(Crlf("220 dictd\n250 ok\n110 2 databases present\n"
                                                   "fd-deu-eng \"German - English\"\nfd-eng-deu \"English - German\"\n"
                                                   ".\n250 ok\n221 bye\n"));
    EXPECT_EQ(InstalledDictPairs(&Xml.Root(), ShowDb), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(InstalledDictPairs(&Xml.Root(), TDictAnswer()), (std::vector<bool>{false, false, false}));
}

TEST(DictLookup, OneWord)
{
    // A word may have an apostrophe or hyphen inside and blanks around it; two words, a tab,
    // digits, punctuation only and the very long compound are all refused.
    const std::pair<const char*, bool> Cases[] = {
        {"house", true}, {"  house\n", true}, {"Straße", true}, {"niño", true}, {"don't", true},
        {"e-mail", true}, {"house music", false}, {"", false}, {"   ", false}, {"42", false},
        {"...", false}, {"a\tb", false}, {"Donaudampfschifffahrtsgesellschaftskapitänsmützen", false},
    };
    for (const auto& [Text, One] : Cases)
        EXPECT_EQ(IsOneWord(Text), One) << '"' << Text << '"';
}

TEST(DictLookup, MessagesOfFailedLookUps)
{
    EXPECT_EQ(NoEntryText("xyzzy"), "No entry for \"xyzzy\".");
    EXPECT_EQ(NoDictionaryText("fd-eng-deu"),
              "No English-German dictionary is installed: install dict-freedict-eng-deu.");
    EXPECT_EQ(NoDictionaryText("fd-spa-por"),
              "No Spanish-Portuguese dictionary is installed: install dict-freedict-spa-por.");

    // A connect failure on a dict address of this computer becomes the install message with the
    // port, 2628 when the address has none; the scheme and host match in any case, by name or
    // bracketed IPv6. Other addresses and other errors pass unchanged.
    const std::string NoServer = "The dictionary server on this computer does not answer (port 2628): install dictd.";
    const std::string Unable = TMultiHttpGrabber::UnableToConnect;
    EXPECT_EQ(DictTransferError("dict://127.0.0.1:2628/d:house:fd-eng-deu", Unable), NoServer);
    EXPECT_EQ(DictTransferError("DICT://localhost/d:house:fd-eng-deu", Unable), NoServer);
    EXPECT_EQ(DictTransferError("dict://[::1]:3000/d:x:y", Unable),
              "The dictionary server on this computer does not answer (port 3000): install dictd.");
    EXPECT_EQ(DictTransferError("http://127.0.0.1:2737/translate", Unable), Unable);
    EXPECT_EQ(DictTransferError("dict://127.0.0.1:2628/d:x:y", "Timeout was reached"), "Timeout was reached");
}

// The dict way of the answer reading: what the window and the command line take of an answer.
TEST(DictLookup, AnswerReadingTakesTheDictWay)
{
    TSimpleXml Xml;
    Xml.LoadFromString(DictService);
    const TServiceRequest Request = ComposeServiceRequest(&Xml.Root(), "ENG|DEU", "eng|deu", "house", false);
    const TAnswerWay Way = AnswerWayOf(&Xml.Root(), Request);
    // The dict answer element gives a way with Dict set, and the reading below depends on that.
    ASSERT_TRUE(Way.Dict);

    const std::string Greeting = "220 vm dictd 1.13.0/rf <auth.mime> <1@vm>\n250 ok\n";
    // The status is 0 and its text empty; the outcome here comes from the answer's dict codes.
    const TAnswerAnalysis Found = ReadAnswerBody(Way, Crlf(Greeting + R"(150 1 definitions retrieved
151 "house" fd-eng-deu "English - German"
house /hˈaʊs/
Haus <neut>
      "build a house"  - ein Haus bauen
 see: {houses}, {open house}
.
250 ok
221 bye
)"), 0, "");
    EXPECT_FALSE(Found.Refused);
    EXPECT_TRUE(Found.KeyFound);
    // Text joins the headword line, the sense, the example indented by two spaces with single
    // spaces around the dash, and the see line without braces.
    EXPECT_EQ(Found.Text, "house /hˈaʊs/\nHaus <neut>\n  \"build a house\" - ein Haus bauen\nsee: houses, open house");
    EXPECT_NE(Found.Html.find("<b>house</b>"), std::string::npos) << Found.Html;
    EXPECT_NE(Found.Html.find("<a href=\"parlino-define:open%20house\">open house</a>"), std::string::npos) << Found.Html;
    // Marks are escaped in the HTML, so a raw <neut> must not appear.
    EXPECT_EQ(Found.Html.find("<neut>"), std::string::npos) << "a mark is text, not a tag: " << Found.Html;

    const std::pair<std::string, std::string> Refusals[] = {
        {Greeting + "552 no match\n221 bye\n", "No entry for \"house\"."},
        {Greeting + "550 invalid database, use SHOW DB for list\n221 bye\n",
         "No English-German dictionary is installed: install dict-freedict-eng-deu."},
        {Greeting + "150 1 definitions retrieved\n151 \"house\" fd-eng-deu \"E\"\nhouse\n",
         "The dictionary server's answer was cut off."},
    };
    // Each failure must give the window, through Error, and the command line, through
    // NoTranslationError, the same message; the no-match message names the requested word.
    for (const auto& [Raw, Error] : Refusals) {
        const TAnswerAnalysis A = ReadAnswerBody(Way, Crlf(Raw), 0, "");
        EXPECT_TRUE(A.Refused) << Error;
        EXPECT_EQ(A.Error, Error);
        EXPECT_EQ(NoTranslationError(A, 0, ""), Error);
    }
}

TEST(DictPage, LinksMarksAndSuggestions)
{
    TDictEntry Entry;
    Entry.Headword = "a<b";
    Entry.Pronunciation = "x";
    TDictLine Sense;
    Sense.Text = "Netz <neut> & {net & co} {}";
    Sense.References = {"net & co"};
    Entry.Lines.push_back(Sense);
    const std::string Html = DictEntriesHtml({Entry});
    // The headword and the link text are HTML-escaped, the link target is percent-encoded, and
    // marks become italic.
    EXPECT_NE(Html.find("<b>a&lt;b</b>"), std::string::npos) << Html;
    EXPECT_NE(Html.find("<i>neut</i>"), std::string::npos) << Html;
    EXPECT_NE(Html.find("<a href=\"parlino-define:net%20%26%20co\">net &amp; co</a>"), std::string::npos) << Html;
    EXPECT_NE(Html.find(DictQuietColour), std::string::npos) << Html;

    // DefineLink and DefinedWordOfLink must round-trip any word, percent sign and colon included;
    // a link of another scheme gives an empty word, and a bad escape is kept as written.
    for (const std::string Word : {"house", "open house", "Straße", "a%b:c"})
        EXPECT_EQ(DefinedWordOfLink(DefineLink(Word)), Word);
    EXPECT_EQ(DefinedWordOfLink("https://example.org/"), "");
    EXPECT_EQ(DefinedWordOfLink("parlino-define:%zz"), "%zz");

    std::vector<TDictMatch> Matches;
    for (const char* Word : {"hose", "hoes", "hose", "hosel", "a", "b", "c", "d", "e", "f", "g"})
        Matches.push_back({"fd-eng-deu", Word});
    // The looked-up word and repeats are dropped and the order is kept: eleven matches give hoes,
    // hosel and a to f, eight in all.
    const std::vector<std::string> Words = DictSuggestions(Matches, "hose");
    EXPECT_EQ(Words, (std::vector<std::string>{"hoes", "hosel", "a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(DidYouMeanText({"hoes", "hosel"}), "Did you mean: hoes, hosel?");
    EXPECT_EQ(DidYouMeanHtml({"hoes"}), "Did you mean: <a href=\"parlino-define:hoes\">hoes</a>?");
    // An empty list gives an empty text.
    EXPECT_EQ(DidYouMeanText({}), "");
}
