/*
 * Checks the two-way conversion between HTML character references and single bytes that TStrToHtml
 * performs from the shared EntityTable rows. TextToHtml replaces references with bytes and
 * HtmlToText replaces bytes with references, whatever the names suggest. The SetText and SetHtml
 * properties each fill only the other side. A seeded random walk compares the single-pass
 * TextToHtml with TextToHtmlRowByRow on awkward input.
 */
#include "StrToHtml.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

TEST(StrToHtmlTable, RowsInTheirFixedOrder)
{
    // The twenty-two listed codes plus the six ranges and the final 255 give 22+16+6+5+17+7+5+1 =
    // 79 rows. Codes 224, 231, 232, 233, 234, 235 and 249 each appear twice, once with a named
    // entity and once inside a range.
    std::vector<int> Codes = {34, 224, 231, 233, 232, 234, 249, 235, 60, 62, 94, 126,
                              163, 167, 176, 178, 179, 181, 183, 188, 189, 191};
    for (int C = 192; C <= 207; ++C) Codes.push_back(C);
    for (int C = 209; C <= 214; ++C) Codes.push_back(C);
    for (int C = 217; C <= 221; ++C) Codes.push_back(C);
    for (int C = 223; C <= 239; ++C) Codes.push_back(C);
    for (int C = 241; C <= 247; ++C) Codes.push_back(C);
    for (int C = 249; C <= 253; ++C) Codes.push_back(C);
    Codes.push_back(255);
    ASSERT_EQ(Codes.size(), EntityTableSize);

    const std::vector<std::string> Named = {"&quot;", "&agrave;", "&ccedil;", "&eacute;",
                                            "&egrave;", "&ecirc;", "&ugrave;", "&euml;",
                                            "&lt;", "&gt;", "&#136;", "&#152;"};
    for (std::size_t i = 0; i < EntityTableSize; ++i)
    {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(static_cast<unsigned char>(EntityTable[i].Character), Codes[i]);
        // Only the first twelve rows carry listed text; every later row holds the decimal form,
        // e.g. row 13 holds 163 and "&#163;". Rows 11 and 12 pair codes 94 and 126 with reference
        // numbers that differ from those codes.
        const std::string Expected =
            i < Named.size() ? Named[i] : "&#" + std::to_string(Codes[i]) + ";";
        EXPECT_EQ(EntityTable[i].Entity, Expected);
    }
}

struct TCase
{
    std::string Input;
    std::string Expected;
};

TEST(StrToHtml, TextToHtmlTurnsReferencesIntoCharacters)
{
    // Matching ignores letter case but needs the exact row text: "&#0252;", "&#252" without its
    // ';' and "&lt" stay as written. In "&&lt;;" the first '&' is copied and the scan goes on at
    // the next byte.
    const TCase Cases[] = {
        {"&lt;b&gt; &quot;x&quot;", "<b> \"x\""},
        {"&LT;", "<"},
        {"&Agrave;", "\xE0"},     // only the lower-case row exists
        {"&EACUTE;&eAcUtE;", "\xE9\xE9"},
        {"&#136;", "^"},
        {"&#94;", "&#94;"},        // no row for the plain code
        {"&#152;&#126;", "~&#126;"},
        {"&amp;", "&amp;"},
        {"&&lt;;", "&<;"},
        {"&#224;&#252;&#255;", "\xE0\xFC\xFF"},
        {"&#0252;&#252", "&#0252;&#252"}, // other spellings and a missing ";" stay
        {"&#208;&#215;&#128;", "&#208;&#215;&#128;"}, // codes without a row
        {"&lt&gt;", "&lt>"},
        {"a&lt;&lt;b&", "a<<b&"},
        {"", ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TStrToHtml::TextToHtml(Case.Input), Case.Expected) << Case.Input;
}

TEST(StrToHtml, HtmlToTextTurnsCharactersIntoTheFirstRowsReference)
{
    // A byte with two rows gets the earlier one, so 224 becomes "&agrave;" and never "&#224;". '&'
    // and bytes with no row, NUL included, pass through unchanged. The three-argument string keeps
    // the embedded zero, where a plain literal would end.
    const TCase Cases[] = {
        {"\xDF&\xFC", "&#223;&&#252;"},
        {"\xE0\xE7\xE9\xE8\xEA\xF9\xEB", "&agrave;&ccedil;&eacute;&egrave;&ecirc;&ugrave;&euml;"},
        {"<a href=\"x\">", "&lt;a href=&quot;x&quot;&gt;"},
        {"^~", "&#136;&#152;"},
        {"\xD0\xD7\x80\xA0 plain", "\xD0\xD7\x80\xA0 plain"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TStrToHtml::HtmlToText(Case.Input), Case.Expected) << Case.Input;
}

TEST(StrToHtml, EveryCharacterWithARowSurvivesTheRoundTrip)
{
    // Bytes without a row pass through both calls unchanged, and bytes with a row come back from
    // their own row's reference.
    for (int Code = 0; Code < 256; ++Code)
    {
        const std::string One(1, static_cast<char>(Code));
        EXPECT_EQ(TStrToHtml::TextToHtml(TStrToHtml::HtmlToText(One)), One) << Code;
    }
}

TEST(StrToHtml, EachPropertyFillsOnlyTheOther)
{
    TStrToHtml Converter;
    EXPECT_EQ(Converter.Text(), "");
    EXPECT_EQ(Converter.Html(), "");

    Converter.SetText("a&#252;b");
    // The literal is split after \xFC because a following 'b' would otherwise be read as another
    // hex digit of the same escape.
    EXPECT_EQ(Converter.Html(), "a\xFC" "b");
    EXPECT_EQ(Converter.Text(), "");

    Converter.SetHtml("<\xFC>");
    EXPECT_EQ(Converter.Text(), "&lt;&#252;&gt;");
    EXPECT_EQ(Converter.Html(), "a\xFC" "b");
}

// Text built from pieces that stress the single walk: references in mixed case, references cut
// short, stray "&" and ";", and bytes that are themselves table characters.
std::string GeneratedText(std::mt19937& Random, std::size_t Pieces)
{
    const std::vector<std::string> Fragments = {"&", ";", "#", "&#", "&&", ";;", "&#2", "&lt",
                                                "&#25&#252;", "&am", "p;", " ", "x", "\xE0", "^"};
    std::string Text;
    for (std::size_t i = 0; i < Pieces; ++i)
    {
        switch (Random() % 3)
        {
        case 0:
        {
            // Takes a whole row's entity and upper-cases each lower-case letter at even odds, e.g.
            // "&lt;" may come out as "&Lt;".
            std::string Entity = EntityTable[Random() % EntityTableSize].Entity;
            for (char& C : Entity)
            {
                if (C >= 'a' && C <= 'z' && Random() % 2)
                    C = static_cast<char>(C - 'a' + 'A');
            }
            Text += Entity;
            break;
        }
        case 1:
            Text += Fragments[Random() % Fragments.size()];
            break;
        default:
            // Any byte value, including '&', ';' and NUL.
            Text.push_back(static_cast<char>(Random() % 256));
            break;
        }
    }
    return Text;
}

TEST(StrToHtml, SingleWalkMatchesTheRowByRowForm)
{
    // A fixed seed makes every run feed the same 300 texts of 1 to 200 pieces each.
    std::mt19937 Random(20240611);
    for (int Round = 0; Round < 300; ++Round)
    {
        const std::string Text = GeneratedText(Random, 1 + Random() % 200);
        ASSERT_EQ(TStrToHtml::TextToHtml(Text), TStrToHtml::TextToHtmlRowByRow(Text)) << Text;
    }
}

} // namespace
