/*
 * Checks how a translation is pulled out of a returned page. ExtractFieldValue reads a named
 * hidden field's value from one tag. ConfigureParserKeys sets a single parser key from the
 * translator's start and end markers. ApplyKeyFound applies each key the parser reports to the
 * result. The Extract helper wires them together, with OnKeyFound feeding ApplyKeyFound and
 * recording whether any handled key was seen.
 */
#include "ResultExtraction.h"

#include "HtmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(ResultExtraction, ExtractFieldValue)
{
    // The tag is split into words at single spaces, and each word is trimmed. A word
    // name="<Name>", matched without regard to case and including its quotes, must be followed
    // later by a value=" word. The value is the rest of the tag from there, minus its last two
    // characters, which is how a following attribute ends up in "Hallo\" type=hidde". References
    // are not decoded.
    const struct
    {
        std::string Tag, Name, Expected;
    } Cases[] = {
        {"<input type=hidden name=\"q\" value=\"Hallo\">", "q", "Hallo"},
        {"<input name=\"Q\" VALUE=\"Hallo\">", "q", "Hallo"},
        {"<input type=hidden name=\"q\" value=\"Guten Morgen\">", "q", "Guten Morgen"},
        {"<input name=\"q\" value=\"Hallo\" type=hidden>", "q", "Hallo\" type=hidde"},
        {"<input name=q value=\"Hallo\">", "q", ""},             // quotes belong to the word
        {"<input value=\"Hallo\" name=\"q\">", "q", ""},         // ">" sticks to the last word
        {"<input name=\"q\">", "q", ""},                         // no value
        {"<input name=\"x\" value=\"Hallo\">", "q", ""},
        {"<input  name=\"q\"\tvalue=\"A\">", "q", ""},           // a tab does not split words
        {"<input \tname=\"q\"  value=\"A\">", "q", "A"},          // trimmed words, empty fields
        {"<input name=\"q\" value=\">", "q", ""},                // value shorter than the tail
        {"<input name=\"q\" value=>", "q", ""},
        {"<input name=\"q\" value=\"\">", "q", ""},
        {"<input name=\"q\" value=\"&quot;a&quot;\">", "q", "&quot;a&quot;"},
        {"<input name=\"Q\" value=\"x\">", "Q", "x"},
        {"", "q", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ExtractFieldValue(Case.Tag, Case.Name), Case.Expected) << Case.Tag;
}

// The parser configured for a translator, run over a page, each occurrence applied to FResult.
struct TExtraction
{
    // Holds whatever ApplyKeyFound writes for each key reported.
    std::string Result;
    // Becomes true once ApplyKeyFound returns true for any key.
    bool LookUpEnabled = false;
};

// The fourth callback argument is ignored here; the page is parsed in one call.
TExtraction Extract(const std::string& Start, const std::string& End, const std::string& Page)
{
    THtmlParser Parser;
    ConfigureParserKeys(Parser, Start, End);
    TExtraction Out;
    Parser.OnKeyFound = [&Out](THtmlParser*, const std::string& Key, const std::string& Results,
                               const std::string&) {
        if (ApplyKeyFound(Key, Results, Out.Result))
            Out.LookUpEnabled = true;
    };
    Parser.ParseText(Page);
    return Out;
}

// A second configuration replaces the earlier keys, and an empty start marker still gives exactly
// one key.
TEST(ResultExtraction, ConfigureParserKeysChoosesOneKey)
{
    THtmlParser Parser;
    Parser.AddKey("Old", "a", "b");
    ConfigureParserKeys(Parser, "textarea name=q", "/textarea");
    EXPECT_EQ(Parser.KeyCount(), 1u);
    ConfigureParserKeys(Parser, "", "/textarea");
    EXPECT_EQ(Parser.KeyCount(), 1u);
}

// With both markers set, the text between "<Start>" and "<End>" is the result, matched with case
// and with references untouched; a later occurrence overwrites an earlier one. A start marker
// without its end still enables the look-up but leaves the result empty. An empty end marker is
// sought as "<>".
TEST(ResultExtraction, TranslationBetweenTheTranslatorsTags)
{
    const std::string Start = "textarea name=q rows=5 cols=45 wrap=PHYSICAL";
    const std::string End = "/textarea";
    const std::string Open = "<" + Start + ">";

    const struct
    {
        const char* Name;
        std::string Start, End, Page, Result;
        bool LookUp;
    } Cases[] = {
        {"one occurrence", Start, End, "<p>" + Open + "Guten Morgen</textarea>", "Guten Morgen", true},
        {"the last occurrence wins", Start, End, Open + "A</textarea>" + Open + "B</textarea>", "B",
         true},
        {"references stay", Start, End, Open + "&quot;x&quot;</textarea>", "&quot;x&quot;", true},
        {"no opening marker", Start, End, "<textarea>x</textarea>", "", false},
        {"case matters", Start, End, "<TEXTAREA name=q rows=5 cols=45 wrap=PHYSICAL>x</textarea>", "",
         false},
        {"no closing marker", Start, End, Open + "x", "", true},
        {"empty end gives <>", Start, "", Open + "x</textarea>", "", true},
        {"hidden field is not read", Start, End, "<input name=\"q\" value=\"x\">", "", false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const TExtraction Out = Extract(Case.Start, Case.End, Case.Page);
        EXPECT_EQ(Out.Result, Case.Result);
        EXPECT_EQ(Out.LookUpEnabled, Case.LookUp);
    }
}

// With no start marker, each tag is handed to the hidden-field reader and the values are appended
// in page order. Any tag at all enables the look-up, even one with no field. Text with no tag
// enables nothing.
TEST(ResultExtraction, HiddenFieldWithoutTranslationMarkers)
{
    const struct
    {
        const char* Name;
        std::string Page, Result;
        bool LookUp;
    } Cases[] = {
        {"one field", "<html><form><input type=hidden name=\"q\" value=\"Hallo\"></form>", "Hallo",
         true},
        {"fields appended in page order", "<input name=\"q\" value=\"A\"><b>x</b><input name=\"q\" value=\"B\">",
         "AB", true},
        {"any tag enables the look-up", "<p>no field</p>", "", true},
        {"no tag at all", "plain text", "", false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const TExtraction Out = Extract("", "ignored", Case.Page);
        EXPECT_EQ(Out.Result, Case.Result);
        EXPECT_EQ(Out.LookUpEnabled, Case.LookUp);
    }
}

// Key names that ApplyKeyFound does not handle return false and leave the result untouched.
TEST(ResultExtraction, UnknownKeyChangesNothing)
{
    std::string Result = "kept";
    EXPECT_FALSE(ApplyKeyFound("translation", "x", Result));
    EXPECT_FALSE(ApplyKeyFound("htmltag", "input name=\"q\" value=\"x\"", Result));
    EXPECT_EQ(Result, "kept");
}

} // namespace
