/*
 * Checks how a JSON request body is built from a catalogue template. FillJsonBody replaces known
 * bracket placeholders with complete JSON string literals. The service call then POSTs the filled
 * body to a loopback server, which records each request so the test can parse the body back.
 * ComposeServiceRequest throws when the filled body is not valid JSON, and fills in the reverse
 * direction's codes and names when asked to.
 */
#include "JsonBody.h"

#include "LoopbackHttpServer.h"
#include "ServiceCall.h"
#include "ServiceRequest.h"
#include "SimpleXml.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// An Ollama-like service on the stand-in, its body template as the catalogue writes it.
std::string ModelService(const std::string& Url, const std::string& Body)
{
    // A one-translator catalogue with a single en|es pair, a bearer header, a model name and a
    // prompt whose [FROMNAME] and [TONAME] receive language names. The caller's URL and body
    // template are spliced in as given.
    return "<translators><translator><name>Model</name>"
           "<langpair><option value=\"en|es\">English to Spanish</option></langpair><sellang>0</sellang>"
           "<lsep>|</lsep><URL>" + Url + "</URL><header>Authorization: Bearer sk-test</header>"
           "<model>llama3.2</model>"
           "<prompt>Translate the user's text from [FROMNAME] to [TONAME]. Answer with the translation only.</prompt>"
           "<body>" + Body + "</body><answer>json-lines</answer></translator></translators>";
}

// The placeholders stand bare where JSON values go. Filling turns each one into a quoted JSON
// string, which is why the result parses.
const char* CatalogueBody =
    R"({"model":[MODEL],"stream":true,"messages":[{"role":"system","content":[PROMPT]},{"role":"user","content":[QUERY]}]})";

} // namespace

// However hostile to JSON a row's text is, it must arrive as exactly the content of the user
// message. The parsed body keeps three members and two messages of two members each, so quotes or
// brackets in the text never add or close members. Invalid UTF-8 bytes arrive as U+FFFD, the only
// row where what is received differs from what is sent. Placeholder names inside the text are not
// filled again.
TEST(JsonBodyTest, EveryTextReachesTheServiceAsOneJsonString)
{
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    TLoopbackHttpServer Server;
    // Every call gets the same one-line answer; the test checks only what was sent.
    Server.SetResponse("/api/chat", TLoopbackResponse::Ok("{\"message\":{\"content\":\"Hola\"},\"done\":true}\n"));
    struct TRow
    {
        const char* Name;
        std::string Text;
        std::string Received; // what the service reads out of the body
    };
    // The control-character row builds its strings with explicit lengths so that the embedded NUL
    // byte is kept, and it too must round-trip through JSON escaping.
    const std::vector<TRow> Rows = {
        {"plain", "Good morning", "Good morning"},
        {"quotes", "say \"hi\"", "say \"hi\""},
        {"backslashes", "C:\\path\\ and \\\" and \\u0041", "C:\\path\\ and \\\" and \\u0041"},
        {"a try to add a member", "\"}, \"x\": \"", "\"}, \"x\": \""},
        {"a try to end the array", "\"}]}, \"model\": \"other", "\"}]}, \"model\": \"other"},
        {"line breaks and tabs", "one\ntwo\r\nthree\tfour", "one\ntwo\r\nthree\tfour"},
        {"control characters", std::string("a\x01\x1f\x7f", 4) + std::string(1, '\0') + "b",
         std::string("a\x01\x1f\x7f", 4) + std::string(1, '\0') + "b"},
        {"invalid UTF-8", "caf\xE9 \xC3", "caf\xEF\xBF\xBD \xEF\xBF\xBD"},
        {"non-ASCII", "Mañana 😀", "Mañana 😀"},
        {"a placeholder in the text", "[MODEL] [QUERY]", "[MODEL] [QUERY]"},
    };
    // Both template styles, bare placeholders and placeholders already between quotes, must
    // produce the same body.
    for (const char* Template : {CatalogueBody,
                                 // The placeholders written inside quotes give the same.
                                 R"({"model":"[MODEL]","stream":true,"messages":[{"role":"system","content":"[PROMPT]"},{"role":"user","content":"[QUERY]"}]})"}) {
        TSimpleXml XML;
        XML.LoadFromString(ModelService(Server.Url("/api/chat"), Template));
        for (const TRow& Row : Rows) {
            SCOPED_TRACE(Row.Name);
            // Cleared for each row, so that Requests()[0] is this row's request.
            Server.ClearRequests();
            const TServiceCallResult Result = TServiceCall().Run(XML.Root().Items().Item(0), "en|es", Row.Text);
            EXPECT_TRUE(Result.Ok) << Result.Error;
            // ASSERT ends the row before an empty request list could be indexed.
            ASSERT_EQ(Server.RequestCount(), 1u);
            const TLoopbackRequest Request = Server.Requests()[0];
            EXPECT_EQ(Request.Method, "POST");
            EXPECT_EQ(Request.Header("Content-Type"), "application/json");
            EXPECT_EQ(Request.Header("Authorization"), "Bearer sk-test");
            // nlohmann::json::parse throws on invalid JSON, so a malformed body fails the test
            // here.
            const nlohmann::json Body = nlohmann::json::parse(Request.Body);
            // Nothing added, nothing moved: the template's members and two messages.
            EXPECT_EQ(Body.size(), 3u);
            EXPECT_EQ(Body.at("model"), "llama3.2");
            EXPECT_EQ(Body.at("stream"), true);
            ASSERT_EQ(Body.at("messages").size(), 2u);
            EXPECT_EQ(Body.at("messages")[0].size(), 2u);
            // The prompt's [FROMNAME] and [TONAME] become English and Spanish, derived from the
            // pair en|es.
            EXPECT_EQ(Body.at("messages")[0].at("content"),
                      "Translate the user's text from English to Spanish. Answer with the translation only.");
            EXPECT_EQ(Body.at("messages")[1].size(), 2u);
            EXPECT_EQ(Body.at("messages")[1].at("content"), Row.Received);
        }
    }
}

// Placeholder names match regardless of case, as "[query]" shows. A placeholder alone between
// quotes takes over those quotes. One that shares its quotes with other text still gets its own
// quotes inside them, as the third row shows. Unknown names and a lone "[" stay as written, and
// "[[QUERY]]" keeps the outer brackets around the filled string.
TEST(JsonBodyTest, FillsKnownPlaceholdersOnly)
{
    const std::map<std::string, std::string> Values = {{"QUERY", "a\"b"}, {"TO", "es"}};
    struct TRow
    {
        std::string Template;
        std::string Filled;
    };
    const std::vector<TRow> Rows = {
        {"[query]", R"("a\"b")"},
        {R"({"t":"[TO]"})", R"({"t":"es"})"},
        {R"({"t":"x[TO]"})", R"({"t":"x"es""})"}, // only a placeholder alone between quotes takes them
        {"[[QUERY]]", R"(["a\"b"])"},
        {"[OTHER] [", "[OTHER] ["},
        {"[TO][TO]", R"("es""es")"},
    };
    for (const TRow& Row : Rows)
        EXPECT_EQ(FillJsonBody(Row.Template, Values), Row.Filled) << Row.Template;
}

// A template cut short stays invalid after filling, so ComposeServiceRequest throws
// TServiceRequestError instead of returning a request. With the last argument true, the pair is
// reversed: [FROM] becomes "es", [TONAME] becomes "English", and the prompt names Spanish as the
// source.
TEST(JsonBodyTest, ABodyThatIsNoJsonOnceFilledIsNotSent)
{
    TSimpleXml XML;
    XML.LoadFromString(ModelService("http://127.0.0.1:1/api/chat", R"({"model":[MODEL],)"));
    EXPECT_THROW(ComposeServiceRequest(XML.Root().Items().Item(0), "EN|ES", "en|es", "x", false),
                 TServiceRequestError);
    // The codes and names of the reverse direction.
    XML.LoadFromString(ModelService("http://127.0.0.1:1/api/chat", R"({"p":[PROMPT],"f":[FROM],"t":"[TONAME]"})"));
    const TServiceRequest Request = ComposeServiceRequest(XML.Root().Items().Item(0), "EN|ES", "en|es", "x", true);
    EXPECT_EQ(Request.Body,
              R"({"p":"Translate the user's text from Spanish to English. Answer with the translation only.","f":"es","t":"English"})");
}
