/*
 * Checks the steps that turn a translator's URL, query syntax, language pair and text into a
 * request URL. The steps are trimming, bracket placeholder substitution, field splitting, pair
 * reversal and reference decoding; ComposeRequestUrl then combines them. Each test runs a table of
 * cases through one function and labels failures with the input or a case name.
 */
#include "RequestComposition.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct TTextCase
{
    std::string Input;
    std::string Expected;
};

// In the second row the last byte is 0x7F, which is above 32, so the space and 0x1F before it
// survive. Bytes of 128 and up are kept even at the edges.
TEST(RequestComposition, TrimControlDropsCodesUpTo32AtBothEnds)
{
    const TTextCase Cases[] = {
        {"  hello  ", "hello"},
        {"\t\r\n\x01hello world\x1F \x7F", "hello world\x1F \x7F"},
        {"\xA0x\xFF", "\xA0x\xFF"}, // bytes above 127 are not blanks
        {std::string("\0a\0", 3), "a"},
        {" \r\n ", ""},
        {"", ""},
    };
    for (const TTextCase& Case : Cases)
        EXPECT_EQ(TrimControl(Case.Input), Case.Expected) << Case.Input;
}

struct TReplaceCase
{
    const char* Name;
    std::string Template;
    std::string Placeholder;
    std::string Value;
    std::string Expected;
};

// Replacement starts at the first opening mark and continues only while each bracketed name
// matches the requested one, compared without regard to case. The first bracket that names
// something else stops it, so later occurrences stay. A closing mark before the first opening mark
// leaves the template unchanged. In "q=[[QUERY]]" the first bracketed name is "[QUERY", so nothing
// matches. Inserted values are never searched again.
TEST(RequestComposition, ReplacePlaceholder)
{
    const TReplaceCase Cases[] = {
        {"simple", "q=[QUERY]", "QUERY", "Hi", "q=Hi"},
        {"any letter case", "lp=[language]&q=[Query]", "LANGUAGE", "EN_DE", "lp=EN_DE&q=[Query]"},
        {"every occurrence while first", "a=[QUERY]&b=[QUERY]", "QUERY", "x", "a=x&b=x"},
        {"only while it is the first bracket", "text=[QUERY]&lp=[LANGUAGE]", "LANGUAGE", "EN",
         "text=[QUERY]&lp=[LANGUAGE]"},
        {"stops at a different placeholder", "a=[QUERY]&l=[LANGUAGE]&b=[QUERY]", "QUERY", "x",
         "a=x&l=[LANGUAGE]&b=[QUERY]"},
        {"no opening mark", "q=QUERY]", "QUERY", "x", "q=QUERY]"},
        {"closing mark before the opening", "]q=[QUERY]", "QUERY", "x", "]q=[QUERY]"},
        {"no closing mark", "q=[QUERY", "QUERY", "x", "q=[QUERY"},
        {"nested brackets", "q=[[QUERY]]", "QUERY", "x", "q=[[QUERY]]"},
        {"empty value", "a[QUERY]b[QUERY]c", "QUERY", "", "abc"},
        {"empty template", "", "QUERY", "x", ""},
        {"value holding its own placeholder", "q=[QUERY]&r=[QUERY]", "QUERY", "[query]",
         "q=[query]&r=[query]"},
        {"value holding brackets", "q=[QUERY]", "QUERY", "a]b[QUERY]", "q=a]b[QUERY]"},
        {"value equal to the placeholder", "[QUERY]", "QUERY", "[QUERY]", "[QUERY]"},
    };
    for (const TReplaceCase& Case : Cases)
    {
        EXPECT_EQ(ReplacePlaceholder(Case.Template, "[", "]", Case.Placeholder, Case.Value),
                  Case.Expected)
            << Case.Name;
    }
}

// Multi-character marks behave the same; "{{NAME}" lacks a full closing mark, so nothing changes.
TEST(RequestComposition, ReplacePlaceholderWithLongerMarks)
{
    EXPECT_EQ(ReplacePlaceholder("a={{name}}&b={{NAME}}", "{{", "}}", "NAME", "v"), "a=v&b=v");
    EXPECT_EQ(ReplacePlaceholder("a={{NAME}", "{{", "}}", "NAME", "v"), "a={{NAME}");
}

struct TFieldCase
{
    std::string S;
    char Separator;
    int Index;
    std::string Expected;
};

// A negative index, or one past the last field, gives an empty string rather than failing: index 2
// of "EN_DE" gives "".
TEST(RequestComposition, GetFieldCountsFromZeroAndKeepsEmptyFields)
{
    const TFieldCase Cases[] = {
        {"EN_DE", '_', 0, "EN"},
        {"EN_DE", '_', 1, "DE"},
        {"EN_DE", '_', 2, ""},
        {"a__b", '_', 1, ""},
        {"a__b", '_', 2, "b"},
        {"_a", '_', 0, ""},
        {"_a", '_', 1, "a"},
        {"a_b_c", '_', 1, "b"},
        {"EN", '_', 0, "EN"},
        {"EN", '_', 1, ""},
        {"", '_', 0, ""},
        {"a_b", '_', -1, ""},
    };
    for (const TFieldCase& Case : Cases)
    {
        EXPECT_EQ(GetField(Case.S, Case.Separator, Case.Index), Case.Expected)
            << Case.S << " #" << Case.Index;
    }
}

// Separators plus one, except that one trailing separator adds no field: "a b " gives 2, " " gives
// 1 and "  " gives 2. The empty string has no fields.
TEST(RequestComposition, CountFields)
{
    const std::pair<std::string, int> Cases[] = {
        {"a b", 2}, {"a  b", 3}, {" a", 2}, {"a b ", 2}, {"", 0}, {" ", 1}, {"  ", 2}, {"abc", 1},
    };
    for (const auto& [S, Expected] : Cases)
        EXPECT_EQ(CountFields(S, ' '), Expected) << '"' << S << '"';
}

// Splits the pair at the first character of Lsep, then joins the second field, the whole Lsep and
// the first field: "DE" + "_x" + "EN". An empty Lsep gives an empty result. A pair without the
// separator has an empty second field, so "ENDE" becomes "_ENDE".
TEST(RequestComposition, ReverseLanguagePair)
{
    const struct
    {
        std::string Pair, Lsep, Expected;
    } Cases[] = {
        {"EN_DE", "_", "DE_EN"},
        {"EN|DE", "|", "DE|EN"},
        {"EN_DE", "", ""},
        {"ENDE", "_", "_ENDE"},          // no separator in the pair
        {"EN_DE_FR", "_", "DE_EN"},      // fields beyond the second are dropped
        {"EN_DE", "_x", "DE_xEN"},       // split at the first character, joined by the whole value
        {"", "_", "_"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ReverseLanguagePair(Case.Pair, Case.Lsep), Case.Expected) << Case.Pair;
}

// Named references decode regardless of case, as "&QUOT;" shows, while "&amp;" stays as written.
// "&#252;" becomes the single byte 0xFC, not UTF-8.
TEST(RequestComposition, ConvertQueryDecodesOnlyTheTablesReferences)
{
    EXPECT_EQ(ConvertQuery("q=a &lt; b &#252;"), "q=a < b \xFC");
    EXPECT_EQ(ConvertQuery("q=&amp;&QUOT;x+y=z"), "q=&amp;\"x+y=z");
}

// The result is the URL, "?" and the filled syntax, with the syntax's ";" turned into "&" before
// the text goes in, so a ";" in the text stays. The language placeholder is filled before the
// query. So a syntax that starts with [QUERY] leaves [LANGUAGE] unfilled, and a "[LANGUAGE]"
// inside the text is never filled. The text's blanks are kept.
TEST(RequestComposition, ComposeRequestUrl)
{
    const std::string Babelfish = "http://babelfish.altavista.com/babelfish/tr";
    const std::string BabelSyntax = "lp=[LANGUAGE];tt=urltext;intl=0;urltext=[QUERY]";
    const struct
    {
        const char* Name;
        std::string Url, Syntax, Pair, Text, Expected;
    } Cases[] = {
        {"built-in", Babelfish, BabelSyntax, "EN_DE", "Good morning",
         Babelfish + "?lp=EN_DE&tt=urltext&intl=0&urltext=Good morning"},
        {"blanks of the text are kept", "u", "q=[QUERY]", "", "  hello  ", "u?q=  hello  "},
        {"the text's own ';' stays", "u", "q=[QUERY];x=1", "", "a;b", "u?q=a;b&x=1"},
        {"references decoded, &amp; kept", "u", "q=[QUERY]", "", "a &lt; b &#252; &amp;",
         "u?q=a < b \xFC &amp;"},
        {"query first keeps the language placeholder", "u", "text=[QUERY];langpair=[LANGUAGE]",
         "EN|DE", "x", "u?text=x&langpair=[LANGUAGE]"},
        {"lower-case placeholders", "u", "lp=[language];q=[Query]", "EN_DE", "x",
         "u?lp=EN_DE&q=x"},
        {"empty language code", "u", BabelSyntax, "", "x", "u?lp=&tt=urltext&intl=0&urltext=x"},
        {"empty text", "u", "q=[QUERY]", "EN", "", "u?q="},
        {"no URL", "", "q=[QUERY]", "", "x", "?q=x"},
        {"no syntax", "u", "", "EN", "x", "u?"},
        {"text holding the placeholder", "u", "q=[QUERY];r=[QUERY]", "", "[Query]",
         "u?q=[Query]&r=[Query]"},
        {"text holding the language placeholder", "u", "q=[QUERY];l=[LANGUAGE]", "EN", "[LANGUAGE]",
         "u?q=[LANGUAGE]&l=[LANGUAGE]"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(ComposeRequestUrl(Case.Url, Case.Syntax, Case.Pair, Case.Text), Case.Expected)
            << Case.Name;
    }
}

} // namespace
