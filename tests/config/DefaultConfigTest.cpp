/*
 * Pins the built-in default configuration text: its exact line layout with CR LF breaks, the
 * values of its two translator services as the lookup helpers read them, and that loading and
 * saving it adds nothing but a final line break.
 */
#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "SimpleXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits at each "\r\n" and always keeps the text after the last break. So "a\r\nb" gives a and b,
// while text ending in a break gives a trailing empty line, which the test below rejects.
std::vector<std::string> SplitCrLf(const std::string& Text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = Text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(Text.substr(start, end - start));
    lines.push_back(Text.substr(start));
    return lines;
}

// Both lookups are dereferenced unchecked, so this only works for translators that have a langpair
// and whose every item has a value attribute.
std::vector<std::string> PairCodes(const TSimpleXmlElem* Translator)
{
    std::vector<std::string> codes;
    for (const TSimpleXmlElem* pair : *FindChildItems(Translator, "LANGPAIR"))
        codes.push_back(FindProperty(pair, "VALUE")->Value());
    return codes;
}

} // namespace

TEST(DefaultConfigTest, SixtyFiveCrLfLinesAndNoBreakAfterTheLast)
{
    const std::string text = DefaultConfigText;
    const std::vector<std::string> lines = SplitCrLf(text);
    // 65 lines with none empty means the text neither ends in a break nor holds a blank line; a
    // stray lone CR or LF would show up inside a line.
    ASSERT_EQ(65u, lines.size());
    for (const std::string& line : lines) {
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
        EXPECT_FALSE(line.empty());
    }
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", lines.front());
    EXPECT_EQ("</translators>", lines.back());
    EXPECT_EQ(" <translator>", lines[2]);
    EXPECT_EQ("  <name>Babelfish</name>", lines[3]);
    EXPECT_EQ("   <option value=\"en_de\">English to German</option>", lines[7]);
    EXPECT_EQ("  <translationstart/>", lines[32]);
    EXPECT_EQ(" <seltrans>0</seltrans>", lines[63]);
}

TEST(DefaultConfigTest, ParsesIntoTheTwoServices)
{
    TSimpleXml xml;
    xml.LoadFromString(DefaultConfigText);
    const TSimpleXmlElem& root = xml.Root();
    EXPECT_EQ("translators", root.Name());
    // The three root items are the two translators, then seltrans.
    ASSERT_EQ(3, root.Items().Count());
    const TSimpleXmlElem* babelfish = root.Items().Item(0);
    const TSimpleXmlElem* google = root.Items().Item(1);
    EXPECT_EQ("0", GetChildValue(&root, "SELTRANS"));

    struct Field
    {
        const char* Key;
        const char* Babelfish;
        const char* Google;
    };
    const Field fields[] = {
        {"NAME", "Babelfish", "Google"},
        {"SELECTED", "1", "0"},
        {"DESCRIPTION", "Altavista Babelfish - On-Line Systran Translator", "Google - Beta Translator"},
        {"SELLANG", "0", "0"},
        {"CHARSET", "UTF-8", "windows-1252"},
        {"URL", "http://babelfish.altavista.com/babelfish/tr", "http://translate.google.com/translate_t"},
        {"SYNTAX", "lp=[LANGUAGE];tt=urltext;intl=0;urltext=[QUERY]", "langpair=[LANGUAGE];text=[QUERY]"},
        {"LSEP", "_", "|"},
        {"TRANSLATIONSTART", "", "textarea name=q rows=5 cols=45 wrap=PHYSICAL"},
        {"TRANSLATIONEND", "", "/textarea"},
        {"TRANSNAME", "q", ""},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.Key);
        EXPECT_EQ(f.Babelfish, GetChildValue(babelfish, f.Key));
        EXPECT_EQ(f.Google, GetChildValue(google, f.Key));
    }

    const std::vector<std::string> babelfishCodes{
        "en_de", "de_en", "en_fr", "en_it", "en_es", "en_pt", "en_ja", "en_ko", "en_zh", "zh_en",
        "fr_en", "fr_de", "de_fr", "it_en", "pt_en", "es_en", "ru_en", "ja_en", "ko_en"};
    const std::vector<std::string> googleCodes{
        "en|de", "de|en", "en|es", "en|fr", "en|it", "en|pt",
        "de|fr", "es|en", "fr|en", "fr|de", "it|en", "pt|en"};
    EXPECT_EQ(babelfishCodes, PairCodes(babelfish));
    EXPECT_EQ(googleCodes, PairCodes(google));
    // Items 18 and 11 are the last pairs of the two lists; an option's Value is its label text,
    // not its code.
    EXPECT_EQ("Korean to English", FindChildItems(babelfish, "LANGPAIR")->Item(18)->Value());
    EXPECT_EQ("Portuguese to English", FindChildItems(google, "LANGPAIR")->Item(11)->Value());
}

TEST(DefaultConfigTest, SavingItReproducesTheTextPlusAFinalLineBreak)
{
    TSimpleXml xml;
    xml.LoadFromString(DefaultConfigText);
    // SaveToString ends the last line with CR LF too, so the round trip differs from the source
    // only by that one break.
    EXPECT_EQ(std::string(DefaultConfigText) + "\r\n", xml.SaveToString());
}
