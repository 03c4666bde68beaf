/*
 * Tests the reading of a service's answer in one of two ways: a page cut between a start and an
 * end marker, or a JSON document read at a path, each described by a TAnswerWay built by Page or
 * Json. The table test writes each body to a file for ReadAnswerFile, also passes the bytes to
 * ReadAnswerBody, and demands the same analysis from both. It then checks what NoTranslationError
 * gives the command line. The second test checks conversion from a named charset to UTF-8.
 */
#include "AnswerReading.h"

#include "JsonAnswer.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// By default the end marker is /textarea and the charset UTF-8; with an empty start marker, the
// hidden field case expects the value of a hidden input.
TAnswerWay Page(const std::string& Start, const std::string& End = "/textarea", const std::string& Charset = "UTF-8")
{
    TAnswerWay Way;
    Way.TranslationStart = Start;
    Way.TranslationEnd = End;
    Way.Charset = Charset;
    return Way;
}

TAnswerWay Json(const std::string& Path, const std::string& ErrorPath = "/error")
{
    TAnswerWay Way;
    Way.Json = true;
    Way.TranslationPath = Path;
    Way.ErrorPath = ErrorPath;
    Way.Charset = "UTF-8";
    return Way;
}

} // namespace

// Each answer is read from the answer file (the window) and from its bytes (the command line):
// both must come to the same, and the command line's error is the one the window would show or,
// for a page without a translation, the status line.
TEST(AnswerReading, OneReadingForTheWindowAndTheCommandLine)
{
    struct TCase
    {
        const char* Name;
        TAnswerWay Way;
        std::string Body;
        int Status;
        bool Refused;
        std::string Html;
        std::string Text;
        bool KeyFound;
        std::string CommandLineError;
    };
    // Html keeps an entity as the page has it, while Text decodes it; the page's lines are joined
    // with no separator (GutenMorgen). An empty body counts as a refusal whatever the status. A
    // page without markers does not: its command-line error is the status line when the status is
    // not 200, and the no-translation text when it is.
    const TCase Cases[] = {
        {"page between markers, lines joined", Page("textarea name=q"),
         "<html>\r\n<textarea name=q>Guten\r\nMorgen &amp; mehr</textarea>\n</html>", 200, false,
         "GutenMorgen &amp; mehr", "GutenMorgen & mehr", true, ""},
        {"page in windows-1252", Page("b", "/b", "windows-1252"), "<b>Ma\xF1" "ana &#233;</b>", 200, false,
         "Ma\xF1" "ana &#233;", "Ma\xC3\xB1" "ana \xC3\xA9", true, ""},
        {"hidden field", Page(""), "<input type=hidden name=\"q\" value=\"Hallo\"><br>", 200, false, "Hallo", "Hallo", true, ""},
        {"page without the markers: no refusal, nothing to print", Page("textarea name=q"), "<p>busy</p>", 503, false, "",
         "", false, "503 Slow down"},
        {"page without markers and a good status", Page("textarea name=q"), "<p>busy</p>", 200, false, "", "", false,
         NoTranslationText},
        {"json", Json("/t"), R"({"t":"a < b"})", 200, false, "a &lt; b", "a < b", true, ""},
        {"json refusal", Json("/t"), R"({"error":"No key"})", 403, true, "", "", false, "No key"},
        {"an empty page answer", Page("textarea name=q"), "", 200, true, "", "", false, EmptyAnswerText},
        {"an empty json answer", Json("/t"), "", 200, true, "", "", false, EmptyAnswerText},
        {"an empty answer with a refusing status", Page("textarea name=q"), "", 429, true, "", "", false, "429 Slow down"},
    };
    TTempDir Dir;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string File = Dir.File("answer");
        // Binary mode with trunc makes each case's bytes, CR included, replace the previous case's
        // exactly.
        std::ofstream(File, std::ios::binary | std::ios::trunc) << C.Body;
        for (const TAnswerAnalysis& A :
             {ReadAnswerFile(C.Way, File, C.Status, "Slow down"), ReadAnswerBody(C.Way, C.Body, C.Status, "Slow down")}) {
            EXPECT_EQ(A.Refused, C.Refused);
            EXPECT_EQ(A.Html, C.Html);
            EXPECT_EQ(A.Text, C.Text);
            EXPECT_EQ(A.KeyFound, C.KeyFound);
            EXPECT_EQ(NoTranslationError(A, C.Status, "Slow down"), C.CommandLineError);
        }
    }
    // A missing answer file throws instead of reading as an empty answer.
    EXPECT_THROW(ReadAnswerFile(Page("b"), Dir.File("missing"), 200, "OK"), std::runtime_error);
}

TEST(AnswerReading, CharsetsBecomeUtf8)
{
    const struct {
        std::string Bytes;
        std::string Charset;
        std::string Text;
    } Cases[] = {
        {"caf\xE9 \x80", "windows-1252", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9", "ISO-8859-1", "caf\xC3\xA9"},
        {"caf\xC3\xA9", "utf-8", "caf\xC3\xA9"},
        {"caf\xE9", "", "caf\xE9"},
        {"caf\xE9", "no-such-charset", "caf\xE9"},
        // A byte the charset lacks is marked and the rest still comes through.
        {"a\x81z", "windows-1252", "a\xEF\xBF\xBDz"},
        {"a\xA4", "EUC-JP", "a\xEF\xBF\xBD"},
    };
    // An empty or unknown charset passes the bytes through unchanged; a byte the charset cannot
    // map becomes the replacement character, and the rest of the text is still converted.
    for (const auto& C : Cases)
        EXPECT_EQ(CharsetToUtf8(C.Bytes, C.Charset), C.Text) << C.Charset;
}
