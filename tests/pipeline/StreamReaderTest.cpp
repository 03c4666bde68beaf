/*
 * Tests TStreamReader, which reads a streamed chat answer in either of two wire shapes: an event
 * stream of "data:" lines, or one JSON object per line. Feed returns only text that became
 * complete with that piece, and Finish ends the body and returns any remainder. Text, Ended,
 * Failed and Error then report the outcome. Every table case is replayed whole, byte by byte and
 * cut at each position, so the results must not depend on how the body is split. ThinkBlockLength
 * measures a leading "<think>" block, which the reader leaves out of the text.
 */
#include "StreamReader.h"

#include "JsonAnswer.h"
#include "ThinkBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Wire samples of the two shapes, as the servers send them.
const std::string OpenAiStream =
    "data: {\"id\":\"chatcmpl-123\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"\"},\"finish_reason\":null}]}\n\n"
    "data: {\"id\":\"chatcmpl-123\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\"Buenos\"},\"finish_reason\":null}]}\n\n"
    "data: {\"id\":\"chatcmpl-123\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\" días\"},\"finish_reason\":null}]}\n\n"
    "data: {\"id\":\"chatcmpl-123\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
    "data: [DONE]\n\n";

// One JSON line with message.content. Content is inserted raw, so it must already be JSON-escaped,
// and Done adds done true with a done_reason.
std::string OllamaLine(const std::string& Content, bool Done = false)
{
    return "{\"model\":\"llama3.2\",\"created_at\":\"2026-12-13T10:15:24.09Z\",\"message\":{\"role\":\"assistant\","
           "\"content\":\"" + Content + "\"},\"done\":" + (Done ? "true,\"done_reason\":\"stop\"" : "false") + "}\n";
}

// A minimal event-stream chunk carrying one content delta, ended by the blank line that closes an
// event.
std::string Delta(const std::string& Content)
{
    return "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + Content + "\"},\"finish_reason\":null}]}\n\n";
}

// One table row: the stream shape, the HTTP status set before any data, the body as sent, and the
// expected text and error.
struct TCase
{
    const char* Name;
    TStreamWay Way;
    int Status;
    std::string Body;
    std::string Text;
    std::string Error; // empty: a translation
};

// Among the rules covered: under CRLF, a ": keep-alive" comment line is skipped, and a last JSON
// line without a line end is still read at Finish. An error mid-stream keeps the earlier text and
// ignores the rest. A finish_reason of "stop" counts as complete without [DONE]; otherwise
// BrokenOffText is the error. On a non-200 status the body's error message is the reason, a 404 on
// the line-by-line shape gets a hint to pull the model, and a body without a message gives status
// and reason. A whole non-streamed answer is read too.
const std::vector<TCase> Cases = {
    {"openai stream", TStreamWay::EventStream, 200, OpenAiStream, "Buenos días", ""},
    {"openai stream, CRLF", TStreamWay::EventStream, 200,
     "data: " "{\"choices\":[{\"delta\":{\"content\":\"Hola\"}}]}\r\n\r\n: keep-alive\r\ndata: [DONE]\r\n", "Hola", ""},
    {"ollama stream", TStreamWay::JsonLines, 200, OllamaLine("Buenos") + OllamaLine(" días") + OllamaLine("", true),
     "Buenos días", ""},
    {"ollama, last line without a line end", TStreamWay::JsonLines, 200,
     OllamaLine("Hola") + "{\"message\":{\"content\":\"!\"},\"done\":true}", "Hola!", ""},
    {"escapes and non-ASCII in the strings", TStreamWay::EventStream, 200,
     Delta("\\\"Sí\\\"\\n") + Delta("\\u00f1 \\ud83d\\ude00") + "data: [DONE]\n", "\"Sí\"\nñ 😀", ""},
    {"ollama error line mid-stream keeps the text", TStreamWay::JsonLines, 200,
     OllamaLine("Buenos") + "{\"error\":\"an error was encountered while running the model\"}\n" + OllamaLine(" días"),
     "Buenos", "an error was encountered while running the model"},
    {"event-stream error chunk", TStreamWay::EventStream, 200,
     Delta("Bue") + "data: {\"error\":{\"message\":\"context overflow\",\"type\":\"server_error\"}}\n\n", "Bue",
     "context overflow"},
    {"[DONE] missing but finished", TStreamWay::EventStream, 200,
     Delta("Hola") + "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n", "Hola", ""},
    {"[DONE] missing, broke off", TStreamWay::EventStream, 200, Delta("Hola") + Delta(" a"), "Hola a", BrokenOffText},
    {"ollama without done, broke off", TStreamWay::JsonLines, 200, OllamaLine("Hola"), "Hola", BrokenOffText},
    {"reasoning block left out", TStreamWay::EventStream, 200,
     Delta("<think>") + Delta("The user wants\\nSpanish.") + Delta("</think>") + Delta("\\n\\n") + Delta("Hola") +
         "data: [DONE]\n",
     "Hola", ""},
    {"reasoning block never closed", TStreamWay::JsonLines, 200,
     OllamaLine("<think>hmm") + OllamaLine("", true), "", NoTranslationText},
    {"a text that only starts like a tag", TStreamWay::JsonLines, 200,
     OllamaLine("<thi") + OllamaLine("s> es", true), "<this> es", ""},
    {"done without text", TStreamWay::JsonLines, 200, OllamaLine("", true), "", NoTranslationText},
    {"wrong key (401)", TStreamWay::EventStream, 401,
     R"({"error":{"message":"Incorrect API key provided: sk-abc","type":"invalid_request_error","code":"invalid_api_key"}})",
     "", "Incorrect API key provided: sk-abc"},
    {"quota (429)", TStreamWay::EventStream, 429,
     R"({"error":{"message":"You exceeded your current quota.","type":"insufficient_quota"}})", "",
     "You exceeded your current quota."},
    {"ollama model missing (404)", TStreamWay::JsonLines, 404, R"({"error":"model 'llama3.2' not found"})", "",
     "model 'llama3.2' not found: pull it first: ollama pull llama3.2"},
    {"llama.cpp 400", TStreamWay::EventStream, 400,
     R"({"error":{"code":400,"message":"the request exceeds the available context size","type":"invalid_request_error"}})",
     "", "the request exceeds the available context size"},
    {"error page without words", TStreamWay::EventStream, 502, "<html>Bad Gateway</html>", "", "502 Bad Gateway"},
    {"a whole answer where a stream was asked for", TStreamWay::EventStream, 200,
     R"({"id":"chatcmpl-123","object":"chat.completion","choices":[{"index":0,"message":{"role":"assistant","content":"Buenos días"},"finish_reason":"stop"}]})",
     "Buenos días", ""},
    {"no stream at all", TStreamWay::JsonLines, 200, "<html>hello</html>", "", NoTranslationText},
};

// The reason phrase for each status in the table; 200 and any other status get "OK".
const char* ReasonOf(int Status)
{
    switch (Status) {
    case 401: return "Unauthorized";
    case 429: return "Too Many Requests";
    case 404: return "Not Found";
    case 502: return "Bad Gateway";
    case 400: return "Bad Request";
    default: return "OK";
    }
}

// Feeds Pieces, then ends the body; the new texts handed out must add up to the whole text.
void ExpectRead(const TCase& Case, const std::vector<std::string>& Pieces)
{
    // The status is set before the first Feed, the order ExpectRead always uses.
    TStreamReader Reader(Case.Way);
    Reader.SetStatus(Case.Status, ReasonOf(Case.Status));
    std::string Shown;
    for (const std::string& Piece : Pieces)
        Shown += Reader.Feed(Piece);
    Shown += Reader.Finish();
    // Ended holds after Finish in every case, failed ones included.
    EXPECT_TRUE(Reader.Ended());
    EXPECT_EQ(Reader.Text(), Case.Text);
    // The pieces handed out must add up to Text, so no text is handed out twice or held back.
    EXPECT_EQ(Shown, Case.Text);
    EXPECT_EQ(Reader.Failed(), !Case.Error.empty());
    EXPECT_EQ(Reader.Error(), Case.Error);
}

} // namespace

TEST(StreamReaderTest, ReadsEveryShapeHoweverTheNetworkSplitsIt)
{
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        {
            SCOPED_TRACE("whole");
            ExpectRead(Case, {Case.Body});
        }
        {
            SCOPED_TRACE("byte by byte");
            std::vector<std::string> Bytes;
            for (char C : Case.Body)
                Bytes.emplace_back(1, C);
            ExpectRead(Case, Bytes);
        }
        // Every cut into two pieces: inside "data:", inside a JSON string, inside a UTF-8
        // character, between "\r" and "\n".
        for (std::size_t Cut = 1; Cut < Case.Body.size(); ++Cut) {
            SCOPED_TRACE("cut at " + std::to_string(Cut));
            ExpectRead(Case, {Case.Body.substr(0, Cut), Case.Body.substr(Cut)});
            // Stops at the first failing cut, since one broken case would otherwise fail once for
            // every cut.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST(StreamReaderTest, HandsOutTextAsItComesAndStopsAtTheEnd)
{
    // The stream shape comes from its name, as a service configuration would give it.
    TStreamReader Reader(StreamWayOf("event-stream"));
    EXPECT_EQ(Reader.Feed(Delta("Bue")), "Bue");
    // A piece ending inside a line shows nothing until the line is whole.
    EXPECT_EQ(Reader.Feed("data: {\"choices\":[{\"delta\":{\"content\":\"nos d\xC3"), "");
    // The two bytes split across the Feed calls form one UTF-8 character, and only the whole line
    // releases the text.
    EXPECT_EQ(Reader.Feed("\xAD" "as\"}}]}\n"), "nos días");
    EXPECT_FALSE(Reader.Ended());
    // Once [DONE] is read, anything after it in the same piece is ignored.
    EXPECT_EQ(Reader.Feed("data: [DONE]\n" + Delta("after the end")), "");
    EXPECT_TRUE(Reader.Ended());
    EXPECT_FALSE(Reader.Failed());
    // Finish after the end hands out nothing, and Text stays as it was.
    EXPECT_EQ(Reader.Finish("too late to matter"), "");
    EXPECT_EQ(Reader.Text(), "Buenos días");
}

TEST(StreamReaderTest, ADownloadFailureKeepsWhatCameSoFar)
{
    TStreamReader Reader(StreamWayOf("json-lines"));
    // The second line is cut off inside its string value.
    Reader.Feed(OllamaLine("Buenos") + "{\"message\":{\"content\":\" dí");
    // Finishing with a reason drops the unfinished line, makes the reason the Error, and keeps the
    // earlier text.
    EXPECT_EQ(Reader.Finish("The service sent nothing for 60 seconds."), "");
    EXPECT_TRUE(Reader.Failed());
    EXPECT_EQ(Reader.Error(), "The service sent nothing for 60 seconds.");
    EXPECT_EQ(Reader.Text(), "Buenos");
}

TEST(StreamReaderTest, AnswerWaysAreNamedAsData)
{
    EXPECT_EQ(StreamWayOf("event-stream"), TStreamWay::EventStream);
    EXPECT_EQ(StreamWayOf("json-lines"), TStreamWay::JsonLines);
    EXPECT_EQ(StreamWayOf("json"), TStreamWay::None);
    EXPECT_EQ(StreamWayOf(""), TStreamWay::None);
    // A translationpath element replaces the way's own.
    TStreamReader Reader(TStreamWay::JsonLines, "/response");
    // The path "/response" reads the top-level "response" string; done true then ends the stream
    // without a failure.
    EXPECT_EQ(Reader.Feed("{\"response\":\"Hola\",\"done\":true}\n"), "Hola");
    EXPECT_FALSE(Reader.Failed());
}

TEST(ThinkBlockTest, MeasuresTheReasoningBlockAtTheStart)
{
    struct TRow
    {
        std::string Text;
        bool Final;
        std::size_t Length;
    };
    // npos means "not decided yet", because text still to come could open or extend a block.
    // Traced row: "<think>a</think>\n\nHola" gives 7 + 1 + 8 = 16, plus the 2 line breaks after
    // the closing tag, which makes 18. With one leading blank, " <think>a</think>Hola" gives 17. A
    // block that never closes measures the whole text only once Final is set, and a tag anywhere
    // but the start counts for nothing.
    const std::size_t Open = std::string::npos;
    const std::vector<TRow> Rows = {
        {"Hola", false, 0},
        {"", false, Open},
        {"", true, 0},
        {"  <thi", false, Open},
        {"<thi", true, 0},
        {"<think>notes", false, Open},
        {"<think>notes", true, 12},
        {"<think>a</think>\n\nHola", false, 18},
        {" <think>a</think>Hola", true, 17},
        {"Hola <think>a</think>", false, 0},
        {"<b>Hola</b>", false, 0},
    };
    for (const TRow& Row : Rows)
        EXPECT_EQ(ThinkBlockLength(Row.Text, Row.Final), Row.Length) << Row.Text << " final " << Row.Final;
}
