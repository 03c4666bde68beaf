/*
 * Tests TServiceCall against a local loopback HTTP server. The fixture loads a translator element,
 * runs the call with a pair, a text and a direction, and checks the result's Ok, Text, Html, Error
 * and Milliseconds. It also checks the request the server recorded. Success cases cover a JSON
 * answer read through a path and a page answer, and each failure case must yield exactly one
 * reason with an empty Text.
 */
#include "ServiceCall.h"

#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "SimpleXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ServiceCallTest : public ::testing::Test
{
protected:
    // Runs once before any test in the suite, so it comes ahead of every Call.Run.
    static void SetUpTestSuite() { TLoopbackHttpServer::KeepRequestsOnLoopback(); }

    // The first translator of a document holding Children (or the whole document when it holds
    // its own root).
    TServiceCallResult Run(const std::string& Children, const std::string& Pair, const std::string& Text,
                           bool Reverse = false)
    {
        // A string starting with "<?xml" is loaded as the whole document. Anything else is wrapped
        // in a translator named "S", which is the name the header error messages quote.
        XML.LoadFromString(Children.rfind("<?xml", 0) == 0 ? Children
                                                           : "<translators><translator><name>S</name>" + Children +
                                                                 "</translator></translators>");
        // XML is reloaded on each Run, so the element handed to Call is only valid until the next
        // Run.
        return Call.Run(XML.Root().Items().Item(0), Pair, Text, Reverse);
    }

    std::string Apertium() const
    {
        // The pair list with sellang 1 makes "eng|spa" the remembered pair, and lsep "|" splits it
        // into FROM and TO. The ";"-separated syntax becomes "&"-joined parameters, and
        // encodequery 1 percent-encodes the query. The translation is read at translationpath in
        // the JSON answer, and the error text at errorpath.
        return "<langpair><option value=\"eng|cat\">c</option><option value=\"eng|spa\">s</option></langpair>"
               "<sellang>1</sellang><lsep>|</lsep><URL>" + Server.Url("/translate") + "</URL>"
               "<syntax>langpair=[FROM]|[TO];q=[QUERY];markUnknown=no</syntax><encodequery>1</encodequery>"
               "<answer>json</answer><translationpath>/responseData/translatedText</translationpath>"
               "<errorpath>/explanation</errorpath>";
    }

    TLoopbackHttpServer Server;
    TSimpleXml XML;
    TServiceCall Call;
};

} // namespace

TEST_F(ServiceCallTest, TranslatesWithTheRememberedOrTheGivenPair)
{
    Server.SetResponse("/translate", TLoopbackResponse::Ok(
        R"({"responseData": {"translatedText": "La cafetería dice \"sí\" & <no>. *Mañana Es *ñ."}, "responseDetails": null, "responseStatus": 200})"));
    // No pair is given, so the remembered one is used: the target below shows "eng%7Cspa".
    const TServiceCallResult R = Run(Apertium(), "", "The café says \"yes\" & <no>.");
    EXPECT_TRUE(R.Ok) << R.Error;
    EXPECT_EQ(R.Text, "La cafetería dice \"sí\" & <no>. *Mañana Es *ñ.");
    // Html is Text with the characters " & < > escaped as entities; Text keeps them raw.
    EXPECT_EQ(R.Html, "La cafetería dice &quot;sí&quot; &amp; &lt;no&gt;. *Mañana Es *ñ.");
    // The langpair value is encoded too ("|" as %7C), and "é" becomes its two UTF-8 bytes %C3%A9.
    EXPECT_EQ(Server.Requests().back().Target,
              "/translate?langpair=eng%7Cspa&q=The%20caf%C3%A9%20says%20%22yes%22%20%26%20%3Cno%3E.&markUnknown=no");
    EXPECT_EQ(Server.Requests().back().Header("User-Agent"), GrabberAgent);

    // With a given pair and Reverse set, FROM and TO swap, so "eng|cat" is sent as cat%7Ceng.
    EXPECT_TRUE(Run(Apertium(), "eng|cat", "x", true).Ok);
    EXPECT_EQ(Server.Requests().back().Target, "/translate?langpair=cat%7Ceng&q=x&markUnknown=no");

    // The page ways, with the described address: "[LANGUAGE]" as the language menu gives it.
    Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Guten &quot;Morgen&quot;")));
    const TServiceCallResult Page = Run(LoopConfig(Server.Url("/tr")), "", "Good morning");
    EXPECT_TRUE(Page.Ok) << Page.Error;
    // For a page answer the HTML keeps the entity, while Text has it decoded to a plain quote.
    EXPECT_EQ(Page.Html, "Guten &quot;Morgen&quot;");
    EXPECT_EQ(Page.Text, "Guten \"Morgen\"");
    EXPECT_EQ(Server.Requests().back().Target, "/tr?lp=EN_DE&q=Good%20morning");
}

TEST_F(ServiceCallTest, EveryFailureEndsInItsReason)
{
    // The body carries an explanation field that errorpath reads. The expected error is that text
    // rather than the 400 status line.
    TLoopbackResponse Refused = TLoopbackResponse::Ok(
        R"({"status": "error", "code": 400, "message": "Bad Request", "explanation": "That pair is not installed"})");
    Refused.Status = 400;
    Refused.Reason = "Bad Request";
    Server.SetResponse("/translate", Refused);
    Server.SetResponse("/stall", TLoopbackResponse::StallSilent());
    // TotalTimeout is in milliseconds, as the "300 ms" in the expected reason shows.
    Call.TotalTimeout = 300;
    // Nothing listens on this port, so the connection is refused.
    const std::string Unreachable = "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/";
    struct TCase
    {
        const char* Name;
        std::string Children;
        std::string Error;
    };
    // Each case names a configuration and its one expected reason. "/missing" has no response set,
    // so the server answers 404 and that status line is the reason. The header "Bearer" has no
    // colon, so the call stops before anything is sent.
    const TCase Cases[] = {
        {"the service's own words", Apertium(), "That pair is not installed"},
        {"a page without the markers", LoopConfig(Server.Url("/missing")), "404 Not Found"},
        {"no server", "<URL>" + Unreachable + "</URL>", "Unable to connect"},
        {"a refused header", "<URL>" + Server.Url("/x") + "</URL><header>Bearer</header>",
         "Header 1 of the service \"S\" is not one line \"Name: value\"; nothing was sent."},
        {"no answer in time", "<URL>" + Server.Url("/stall") + "</URL>", "No whole answer within 300 ms."},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TServiceCallResult R = Run(C.Children, "", "x");
        EXPECT_FALSE(R.Ok);
        EXPECT_EQ(R.Error, C.Error);
        // Every failure leaves Text empty.
        EXPECT_EQ(R.Text, "");
    }
    // The time a call took is its own: one that waited out its limit took at least that long.
    Call.TotalTimeout = 200;
    // A call that waits out its limit reports at least TotalTimeout in Milliseconds.
    EXPECT_GE(Run("<URL>" + Server.Url("/stall") + "</URL>", "", "x").Milliseconds, 200);
    Server.ReleaseStalls();
}
