/*
 * Checks the JSON answer reader through two functions. JsonPathText follows a slash-separated
 * pointer in which a "*" segment joins every match. AnalyseJsonAnswer decides between a
 * translation and the service's own error words, and gives the answer as both HTML and plain text.
 * Each test runs a table of cases in a loop, and SCOPED_TRACE names the row that fails. The sample
 * answers at the top are shared raw strings that the first table points into.
 */
#include "JsonAnswer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

const std::string Apertium =
    R"({"responseData": {"translatedText": "Uso <b>texto<\/b> intrépido. Un tabulador\taquí, *emoji 😀 y un *backslash \\ también."}, "responseDetails": null, "responseStatus": 200})";
const std::string Google =
    R"([[["Ciao mondo. ","Hello world. ",null,null,10],[null,"x"],["Come stai?","How are you?",null,null,10]],null,"en",null,null,null,null,[]])";
// Two translation objects. "*" joins their "text" values with no separator, so only the first
// text's trailing space keeps the sentences apart.
const std::string DeepL =
    R"({"translations":[{"detected_source_language":"EN","text":"Der Tisch ist grün. "},{"text":"Der Stuhl ist schwarz."}]})";
// Keys that exercise the pointer escapes, the empty key and a digit-only key on an object. The
// values cover every JSON kind, plus an object that mixes strings, a number, null and a nested
// object for "*".
const std::string Mixed =
    R"({"a/b": "slash", "m~n": "tilde", "~1": "literal", "": "empty key", "s": "\ud83d\ude00 \"q\" \u00f1",
        "n": 12, "f": -1.5, "t": true, "no": false, "z": null, "o": {"k": "v"}, "e": [],
        "all": {"x": "1", "y": 2, "w": null, "v": {"deep": "no"}, "u": "3"}, "0": "zero key",
        "arr": ["p", "q", "r"]})";

// One row: a document, a pointer and the expected text.
struct TPathCase
{
    const char* Document;
    const char* Path;
    // std::optional keeps "no value" (nullopt) apart from a value that is an empty string.
    std::optional<std::string> Expected;
};

} // namespace

TEST(JsonAnswer, PointerWithTheStarExtension)
{
    // The c_str() pointers stored in the table point into M, which lives until the end of the
    // test.
    const std::string M = Mixed;
    // Rows that expect nullopt cover a bad escape ("~2", a trailing "~") and a pointer without its
    // leading slash. They also cover a path that goes on into a string, a final value that is
    // null, an object or an empty array, and an array index with a leading zero, "-", one past the
    // end or too many digits. An empty pointer names the whole document, and "/" names the member
    // with the empty key.
    const TPathCase Cases[] = {
        // The services' own paths.
        {Apertium.c_str(), "/responseData/translatedText",
         "Uso <b>texto</b> intrépido. Un tabulador\taquí, *emoji 😀 y un *backslash \\ también."},
        {Google.c_str(), "/0/*/0", "Ciao mondo. Come stai?"},
        {DeepL.c_str(), "/translations/*/text", "Der Tisch ist grün. Der Stuhl ist schwarz."},
        {R"({"translation":"Ciao","info":{"detectedSource":"en"}})", "/translation", "Ciao"},
        // Escapes of the pointer, and segments that look like them.
        {M.c_str(), "/a~1b", "slash"},
        {M.c_str(), "/m~0n", "tilde"},
        {M.c_str(), "/~01", "literal"},
        {M.c_str(), "/a/b", std::nullopt},
        {M.c_str(), "/", "empty key"},
        {M.c_str(), "/~2", std::nullopt},
        {M.c_str(), "/a~", std::nullopt},
        {M.c_str(), "s", std::nullopt},
        // Strings decoded; numbers and booleans as their JSON text; nothing from the rest.
        {M.c_str(), "/s", "😀 \"q\" ñ"},
        {M.c_str(), "/n", "12"},
        {M.c_str(), "/f", "-1.5"},
        {M.c_str(), "/t", "true"},
        {M.c_str(), "/no", "false"},
        {M.c_str(), "/z", std::nullopt},
        {M.c_str(), "/o", std::nullopt},
        {M.c_str(), "/e", std::nullopt},
        {M.c_str(), "/missing", std::nullopt},
        {M.c_str(), "/s/0", std::nullopt},
        // "*" over an object's member values in document order, and over arrays.
        {M.c_str(), "/all/*", "123"},
        {M.c_str(), "/all/*/deep", "no"},
        {M.c_str(), "/e/*", std::nullopt},
        {M.c_str(), "/arr/*", "pqr"},
        // Array positions: plain decimal numbers inside the array only; an object's "0" is a name.
        {M.c_str(), "/arr/1", "q"},
        {M.c_str(), "/arr/01", std::nullopt},
        {M.c_str(), "/arr/3", std::nullopt},
        {M.c_str(), "/arr/-", std::nullopt},
        {M.c_str(), "/arr/99999999999999999999999", std::nullopt},
        {M.c_str(), "/0", "zero key"},
        // The whole document.
        {R"("just text")", "", "just text"},
        {"42", "", "42"},
        // Not JSON at all.
        {"<html><title>429</title></html>", "", std::nullopt},
        {"", "", std::nullopt},
        {R"({"a": "unterminated)", "/a", std::nullopt},
    };
    for (const TPathCase& C : Cases) {
        // The first 40 bytes are enough to tell the documents apart; substr also copes with
        // shorter documents, including the empty one.
        SCOPED_TRACE(std::string(C.Path) + " in " + std::string(C.Document).substr(0, 40));
        EXPECT_EQ(JsonPathText(C.Document, C.Path), C.Expected);
    }
}

// Words found at the error pointer beat a translation, even under status 200. Only a non-empty
// string somewhere beneath that pointer counts as words; booleans, numbers, null and empty strings
// there leave the translation standing. With neither, the error is the status and reason joined by
// a space, or just the status when the reason is empty. In these rows, a 200 without either gives
// NoTranslationText.
TEST(JsonAnswer, TranslationOrTheServicesOwnWords)
{
    struct TCase
    {
        const char* Name;
        std::string Body;
        std::string TranslationPath;
        std::string ErrorPath;
        int Status;
        std::string Reason;
        // When false, the message is in A.Error instead of A.Text.
        bool Found;
        std::string Expected; // the plain text when found, else the error
    };
    const TCase Cases[] = {
        {"Apertium", R"({"responseData": {"translatedText": "Hola Mundo. Cómo eres?"}, "responseDetails": null, "responseStatus": 200})",
         "/responseData/translatedText", "/explanation", 200, "OK", true, "Hola Mundo. Cómo eres?"},
        {"Apertium refusal", R"({"status": "error", "code": 400, "message": "Bad Request", "explanation": "That pair is not installed"})",
         "/responseData/translatedText", "/explanation", 400, "Bad Request", false, "That pair is not installed"},
        {"MyMemory success with an empty message", R"({"responseData":{"translatedText":"Ciao Mondo!","match":1},"responseDetails":"","responseStatus":200})",
         "/responseData/translatedText", "/responseDetails", 200, "OK", true, "Ciao Mondo!"},
        {"MyMemory refusal inside a 200", R"({"responseData":{"translatedText":"'SP' IS AN INVALID TARGET LANGUAGE"},"responseDetails":"'SP' IS AN INVALID TARGET LANGUAGE","responseStatus":"403","matches":""})",
         "/responseData/translatedText", "/responseDetails", 200, "OK", false, "'SP' IS AN INVALID TARGET LANGUAGE"},
        {"LibreTranslate refusal", R"({"error":"Invalid API key"})", "/translatedText", "/error", 403, "Forbidden", false,
         "Invalid API key"},
        {"DeepL quota", R"({"message":"Quota Exceeded"})", "/translations/*/text", "/message", 456, "", false,
         "Quota Exceeded"},
        {"HTML captcha page", "<html><body>Our systems have detected unusual traffic</body></html>", "/0/*/0", "", 429,
         "Too Many Requests", false, "429 Too Many Requests"},
        {"not JSON, status OK", "Service Unavailable", "/translation", "/error", 200, "OK", false, NoTranslationText},
        {"no translation and no message", R"({"info":{}})", "/translation", "/error", 200, "OK", false, NoTranslationText},
        {"no message at the error path", R"({"detail":"x"})", "/translation", "/error", 500, "Internal Server Error", false,
         "500 Internal Server Error"},
        {"empty body", "", "/translation", "/error", 503, "", false, "503"},
        {"an empty translation is one", R"({"translation":""})", "/translation", "/error", 200, "OK", true, ""},
        // Only words at the error path are a refusal; flags and codes there are not.
        {"error false", R"({"error": false, "translation": "Ciao"})", "/translation", "/error", 200, "OK", true, "Ciao"},
        {"error true", R"({"error": true, "translation": "Ciao"})", "/translation", "/error", 200, "OK", true, "Ciao"},
        {"error null", R"({"error": null, "translation": "Ciao"})", "/translation", "/error", 200, "OK", true, "Ciao"},
        {"error code", R"({"error": 0, "translation": "Ciao"})", "/translation", "/error", 200, "OK", true, "Ciao"},
        {"error empty", R"({"error": "", "translation": "Ciao"})", "/translation", "/error", 200, "OK", true, "Ciao"},
        {"error object without words", R"({"error": {"code": 0, "text": ""}, "translation": "Ciao"})", "/translation",
         "/error", 200, "OK", true, "Ciao"},
        {"error object with words", R"({"error": {"code": 403, "message": "Forbidden key"}, "translation": "Ciao"})",
         "/translation", "/error", 403, "Forbidden", false, "Forbidden key"},
        {"error array with words", R"({"errors": [null, {"detail": "Too long"}], "translation": "Ciao"})", "/translation",
         "/errors", 200, "OK", false, "Too long"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The false is the flag that the next test sets to true for answers whose text is already
        // HTML.
        const TJsonAnswer A = AnalyseJsonAnswer(C.Body, C.TranslationPath, C.ErrorPath, false, C.Status, C.Reason);
        EXPECT_EQ(A.Found, C.Found);
        // Only the field that decides the outcome is compared: Text on success, Error on refusal.
        EXPECT_EQ(C.Found ? A.Text : A.Error, C.Expected);
    }
}

// With the flag false, plain text is escaped into Html: quotes, ampersand and angle brackets
// become references, and a newline becomes <br>. Text stays as received. With the flag true, Html
// is the answer verbatim, and Text decodes only references it knows: named ones and decimal or
// hexadecimal code points.
TEST(JsonAnswer, PlainTextBecomesHtmlTextAndHtmlTextKeepsItsReferences)
{
    const std::string Plain = R"({"t":"La cafetería dice \"sí\" & <no>.\nLine 2"})";
    const TJsonAnswer P = AnalyseJsonAnswer(Plain, "/t", "", false, 200, "OK");
    EXPECT_EQ(P.Html, "La cafetería dice &quot;sí&quot; &amp; &lt;no&gt;.<br>Line 2");
    EXPECT_EQ(P.Text, "La cafetería dice \"sí\" & <no>.\nLine 2");

    const std::string Html = R"({"t":"C&#39;est &lt;b&gt; &amp;amp; &#x1F600; &nbsp;&bogus; &#0; &#55357;"})";
    const TJsonAnswer H = AnalyseJsonAnswer(Html, "/t", "", true, 200, "OK");
    EXPECT_EQ(H.Html, "C&#39;est &lt;b&gt; &amp;amp; &#x1F600; &nbsp;&bogus; &#0; &#55357;");
    // "&amp;amp;" loses one level only. "&nbsp;" becomes U+00A0 as two UTF-8 bytes. "&bogus;",
    // "&#0;" and the lone surrogate "&#55357;" stay as written.
    EXPECT_EQ(H.Text, "C'est <b> &amp; 😀 \xC2\xA0&bogus; &#0; &#55357;");

    // A reference means in an answer what it means in a request: the conversion table's own
    // rows first ("&#136;" is the caret there, not a control character).
    const TJsonAnswer T = AnalyseJsonAnswer(R"({"t":"&#136; &#152; &agrave; &#233;"})", "/t", "", true, 200, "OK");
    // "&agrave;" and "&#233;" come out in UTF-8, two bytes each.
    EXPECT_EQ(T.Text, "^ ~ \xC3\xA0 \xC3\xA9");
}
