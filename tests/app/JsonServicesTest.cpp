/*
 * Drives the main window against services that answer in JSON, all of them served by one loopback
 * HTTP server. The fixture writes a config.xml with one translator element per kind of service and
 * starts the window. Each test then selects a service by name, triggers a command and waits until
 * the status line reads done or starts with "Error: ". It checks what the server recorded (request
 * line, body, headers) and what the window kept: FResult, the pane text, the tray icon and the
 * history. Server is shared by every helper, so a test sets the response for a path before the
 * request that reaches it.
 */
#include "AppFixture.h"

#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "ProgressTexts.h"
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <filesystem>

namespace {

// One translator element answering the JSON way (or not, when Children say nothing of it).
std::string Service(const std::string& Name, const std::string& Pair, const std::string& Children)
{
    // Each element has exactly one pair option, selected by sellang 0. Children carries the URL,
    // syntax and answer settings; without <answer>json</answer> the element is a page service, as
    // "Page" in the stalled-answer test is.
    return " <translator>\r\n  <name>" + Name + "</name>\r\n  <langpair>\r\n   <option value=\"" + Pair +
           "\">A to B</option>\r\n  </langpair>\r\n  <sellang>0</sellang>\r\n  <charset>UTF-8</charset>\r\n" +
           Children + "\r\n </translator>\r\n";
}

std::string Document(const std::string& Translators)
{
    // The root is closed after the last element, and lines end in CRLF like the rest of the
    // document.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<translators>\r\n" + Translators + "</translators>";
}

// Starts from an Ok answer and then overrides status, reason and headers, so the same helper
// builds refusals such as 456 "Quota Exceeded" as well as successes. The headers Ok set are
// replaced, not added to.
TLoopbackResponse Json(const std::string& Body, int Status = 200, const std::string& Reason = "OK")
{
    TLoopbackResponse R = TLoopbackResponse::Ok(Body);
    R.Status = Status;
    R.Reason = Reason;
    R.Headers = {{"Content-Type", "application/json; charset=UTF-8"}};
    return R;
}

} // namespace

class JsonServicesTest : public TAppFixture
{
protected:
    // The catalogue's kinds of service, all on the loopback server.
    std::string Services()
    {
        // An empty path gives the bare base; each service appends its own path, and the
        // SetResponse paths in the tests must match them. Lingva puts [FROM]/[TO]/[QUERY] in the
        // URL itself, so its path changes with the text, e.g. "ciao" gives "/api/v1/en/it/ciao".
        // Google has no errorpath, and "Broken header" holds two header lines split by "\n", which
        // the window refuses before sending.
        const std::string Base = Server.Url("");
        return Document(
            Service("Apertium", "eng|spa",
                    "<URL>" + Base + "/translate</URL><syntax>langpair=[FROM]|[TO];q=[QUERY];markUnknown=no</syntax>"
                    "<lsep>|</lsep><encodequery>1</encodequery><answer>json</answer>"
                    "<translationpath>/responseData/translatedText</translationpath><errorpath>/explanation</errorpath>") +
            Service("MyMemory", "en|it",
                    "<URL>" + Base + "/get</URL><syntax>q=[QUERY];langpair=[FROM]|[TO]</syntax><lsep>|</lsep>"
                    "<encodequery>1</encodequery><answer>json</answer><textformat>html</textformat>"
                    "<translationpath>/responseData/translatedText</translationpath><errorpath>/responseDetails</errorpath>") +
            Service("LibreTranslate", "en|es",
                    "<URL>" + Base + "/libre</URL><method>POST</method><syntax>q=[QUERY];source=[FROM];target=[TO];format=text</syntax>"
                    "<lsep>|</lsep><encodequery>1</encodequery><answer>json</answer>"
                    "<translationpath>/translatedText</translationpath><errorpath>/error</errorpath>") +
            Service("DeepL API Free", "EN|DE",
                    "<URL>" + Base + "/v2/translate</URL><method>POST</method><syntax>text=[QUERY];target_lang=[TO]</syntax>"
                    "<header>Authorization: DeepL-Auth-Key 0f1e:fx</header><lsep>|</lsep><encodequery>1</encodequery>"
                    "<answer>json</answer><translationpath>/translations/*/text</translationpath><errorpath>/message</errorpath>") +
            Service("Lingva", "en|it",
                    "<URL>" + Base + "/api/v1/[FROM]/[TO]/[QUERY]</URL><lsep>|</lsep><encodequery>1</encodequery>"
                    "<answer>json</answer><translationpath>/translation</translationpath><errorpath>/error</errorpath>") +
            Service("Google", "en|it",
                    "<URL>" + Base + "/translate_a/single</URL><syntax>client=gtx;sl=[FROM];tl=[TO];dt=t;q=[QUERY]</syntax>"
                    "<lsep>|</lsep><encodequery>1</encodequery><answer>json</answer><translationpath>/0/*/0</translationpath>") +
            Service("Broken header", "en|it",
                    "<URL>" + Base + "/x</URL><header>X-A: 1\nX-B: 2</header><answer>json</answer>"));
    }

    // The file must be written before Start, which reads config.xml.
    TfrmMain& StartServices()
    {
        WriteFileBytes("config.xml", Services());
        TfrmMain& w = Start();
        w.show();
        return w;
    }

    // rfind(prefix, 0) == 0 is a starts-with test. qWaitFor keeps processing events and returns
    // false after 10 seconds, which callers turn into a failed assertion.
    bool WaitForEnd(TfrmMain& W)
    {
        return QTest::qWaitFor(
            [&] { return W.StatusText() == DoneText || W.StatusText().rfind("Error: ", 0) == 0; }, 10000);
    }

    // Translates Text with the named service and waits for the end.
    void Translate(TfrmMain& W, const std::string& Name, const std::string& Text, QAction* Command = nullptr)
    {
        // The assertion stops here if the name matches no configured service, rather than
        // translating with whichever one was current.
        W.SelectTranslatorByName(Name);
        ASSERT_EQ(W.SelectedTranslator(), Name);
        W.memText->setPlainText(QString::fromStdString(Text));
        // Clearing the status keeps WaitForEnd from succeeding at once on the previous request's
        // done text.
        W.SetStatusText("");
        (Command ? Command : W.actTranslate)->trigger();
        // ASSERT_TRUE in a void helper only returns from the helper, so the calling test goes on
        // after a timeout.
        ASSERT_TRUE(WaitForEnd(W));
    }

    TLoopbackRequest LastRequest() const
    {
        // With no request recorded, a default request is returned, so comparisons fail on empty
        // fields instead of reading past the end.
        const auto requests = Server.Requests();
        return requests.empty() ? TLoopbackRequest() : requests.back();
    }

    TLoopbackHttpServer Server;
};

TEST_F(JsonServicesTest, EachKindOfServiceGivesItsTranslation)
{
    struct TCase
    {
        const char* Service;
        std::string Text;
        std::string Path;
        TLoopbackResponse Answer;
        std::string RequestLine;
        std::string Body;
        std::string Result;    // FResult
        std::string Shown;     // what the pane shows
    };
    const TCase Cases[] = {
        {"Apertium", "The café says \"yes\" & <no>. Mañana is ñ.", "/translate",
         Json(R"({"responseData": {"translatedText": "La cafetería dice \"sí\" & <no>. *Mañana Es *ñ."}, "responseDetails": null, "responseStatus": 200})"),
         "GET /translate?langpair=eng%7Cspa&q=The%20caf%C3%A9%20says%20%22yes%22%20%26%20%3Cno%3E.%20Ma%C3%B1ana%20is%20%C3%B1.&markUnknown=no HTTP/1.0",
         "", "La cafetería dice &quot;sí&quot; &amp; &lt;no&gt;. *Mañana Es *ñ.",
         "La cafetería dice \"sí\" & <no>. *Mañana Es *ñ."},
        {"MyMemory", "It's fine", "/get",
         Json(R"({"responseData":{"translatedText":"C&#39;est &lt;bien&gt;","match":1},"quotaFinished":false,"responseDetails":"","responseStatus":200,"matches":[]})"),
         "GET /get?q=It%27s%20fine&langpair=en%7Cit HTTP/1.0", "", "C&#39;est &lt;bien&gt;", "C'est <bien>"},
        {"LibreTranslate", "Hello!", "/libre", Json(R"({"translatedText":"¡Hola!"})"), "POST /libre HTTP/1.0",
         "q=Hello%21&source=en&target=es&format=text", "¡Hola!", "¡Hola!"},
        {"DeepL API Free", "The table is green. The chair is black.", "/v2/translate",
         Json(R"({"translations":[{"detected_source_language":"EN","text":"Der Tisch ist grün. "},{"detected_source_language":"EN","text":"Der Stuhl ist schwarz."}]})"),
         "POST /v2/translate HTTP/1.0", "text=The%20table%20is%20green.%20The%20chair%20is%20black.&target_lang=DE",
         "Der Tisch ist grün. Der Stuhl ist schwarz.", "Der Tisch ist grün. Der Stuhl ist schwarz."},
        {"Lingva", "either/or? yes", "/api/v1/en/it/either%2For%3F%20yes",
         Json(R"({"translation":"o/o? sì","info":{"detectedSource":"en"}})"),
         "GET /api/v1/en/it/either%2For%3F%20yes HTTP/1.0", "", "o/o? sì", "o/o? sì"},
        {"Google", "Hello world. How are you?", "/translate_a/single",
         Json(R"([[["Ciao mondo. ","Hello world. ",null,null,10],["Come stai?","How are you?",null,null,10]],null,"en",null,null,null,null,[]])"),
         "GET /translate_a/single?client=gtx&sl=en&tl=it&dt=t&q=Hello%20world.%20How%20are%20you%3F HTTP/1.0", "",
         "Ciao mondo. Come stai?", "Ciao mondo. Come stai?"},
    };
    TfrmMain& w = StartServices();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Service);
        Server.SetResponse(C.Path, C.Answer);
        Translate(w, C.Service, C.Text);
        EXPECT_EQ(w.StatusText(), DoneText);
        const TLoopbackRequest request = LastRequest();
        EXPECT_EQ(request.RequestLine, C.RequestLine);
        EXPECT_EQ(request.Body, C.Body);
        EXPECT_EQ(w.Requests.FResult, C.Result);
        EXPECT_TRUE(w.DefaultWWW->toPlainText().contains(QString::fromStdString(C.Shown)))
            << w.DefaultWWW->toPlainText().toStdString();
        // A finished translation enables look-up, sets tray icon 0 and appends a history entry
        // that names the service and holds the same stored result.
        EXPECT_TRUE(w.tbLookUp->isEnabled());
        EXPECT_EQ(w.TrayIcon->IconIndex(), 0);
        ASSERT_FALSE(w.Requests.History().Empty());
        EXPECT_EQ(w.Requests.History().Last().Translator, C.Service);
        EXPECT_EQ(w.Requests.History().Last().Result, C.Result);
    }
    // Index 3 is the DeepL request. The configured header is sent as given, and the POST body goes
    // out form-encoded.
    EXPECT_EQ(Server.Requests()[3].Header("Authorization"), "DeepL-Auth-Key 0f1e:fx");
    EXPECT_EQ(Server.Requests()[3].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(JsonServicesTest, ReverseSwapsTheCodesAndCopyAndLookUpTakeThePlainText)
{
    Server.SetResponse("/get", Json(R"({"responseData":{"translatedText":"a &lt;b&gt; &amp; c"},"responseDetails":""})"));
    TfrmMain& w = StartServices();
    // Reverse sends the pair swapped: en|it becomes langpair=it%7Cen.
    Translate(w, "MyMemory", "x", w.actReverse);
    EXPECT_EQ(LastRequest().Target, "/get?q=x&langpair=it%7Cen");
    EXPECT_EQ(w.Requests.FResult, "a &lt;b&gt; &amp; c");

    // Copy puts the plain text on the clipboard, with the stored entities decoded ("&lt;b&gt;"
    // becomes "<b>").
    w.actCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a <b> & c");
    w.SetStatusText("");
    // Look-up sends that plain text back, encoded again, with the reversed pair kept.
    w.actLookUp->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    EXPECT_EQ(LastRequest().Target, "/get?q=a%20%3Cb%3E%20%26%20c&langpair=it%7Cen");
}

TEST_F(JsonServicesTest, EveryRefusalEndsInTheServicesOwnWordsAndKeepsThePreviousResult)
{
    TLoopbackResponse Captcha = TLoopbackResponse::Ok(
        "<html><head><title>Sorry...</title></head><body>Our systems have detected unusual traffic from your "
        "computer network.</body></html>");
    Captcha.Status = 429;
    Captcha.Reason = "Too Many Requests";
    Captcha.Headers = {{"Content-Type", "text/html"}};
    TLoopbackResponse EmptyQuota = Json("", 456, "Quota Exceeded");
    struct TCase
    {
        const char* Service;
        std::string Path;
        TLoopbackResponse Answer;
        std::string Message;
    };
    const TCase Cases[] = {
        {"Apertium", "/translate",
         Json(R"({"status": "error", "code": 400, "message": "Bad Request", "explanation": "That pair is not installed"})", 400,
              "Bad Request"),
         "That pair is not installed"},
        {"MyMemory", "/get",
         Json(R"({"responseData":{"translatedText":"'SP' IS AN INVALID TARGET LANGUAGE"},"responseDetails":"'SP' IS AN INVALID TARGET LANGUAGE","responseStatus":"403","matches":""})"),
         "'SP' IS AN INVALID TARGET LANGUAGE"},
        {"DeepL API Free", "/v2/translate", Json(R"({"message":"Quota Exceeded"})", 456, "Quota Exceeded"), "Quota Exceeded"},
        {"DeepL API Free", "/v2/translate", EmptyQuota, "456 Quota Exceeded"},
        {"Google", "/translate_a/single", Captcha, "429 Too Many Requests"},
        {"Lingva", "/api/v1/en/it/x", TLoopbackResponse::Ok("Service temporarily unavailable"),
         "The answer holds no translation."},
        {"LibreTranslate", "/libre", Json(R"({"detectedLanguage":{"language":"fr"}})"), "The answer holds no translation."},
    };
    // A successful LibreTranslate answer first sets "before", so every refusal below can be seen
    // to leave FResult and the history count as they were.
    TfrmMain& w = StartServices();
    Server.SetResponse("/libre", Json(R"({"translatedText":"before"})"));
    Translate(w, "LibreTranslate", "x");
    ASSERT_EQ(w.Requests.FResult, "before");
    const std::size_t history = w.Requests.History().Count();
    // The message comes from errorpath when it holds text. MyMemory is refused with status 200
    // because responseDetails is not empty, even though translatedText is present. Without such a
    // message, the HTTP status and reason are used ("456 Quota Exceeded", "429 Too Many
    // Requests"). A 200 answer without the translation path, or one that is not JSON at all, gives
    // "The answer holds no translation."
    for (const TCase& C : Cases) {
        // The message names the case because "DeepL API Free" appears twice.
        SCOPED_TRACE(C.Message);
        // Clearing per case makes the size check count only this case's dialog.
        Dialogs.Errors.clear();
        Server.SetResponse(C.Path, C.Answer);
        Translate(w, C.Service, "x");
        EXPECT_EQ(w.StatusText(), "Error: " + C.Message);
        ASSERT_EQ(Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Dialogs.Errors[0].second, C.Message);
        EXPECT_EQ(w.TrayIcon->IconIndex(), 4);
        EXPECT_FALSE(w.TrayIcon->Animated());
        EXPECT_EQ(w.Requests.FResult, "before");
        EXPECT_EQ(w.Requests.History().Count(), history);
    }
}

TEST_F(JsonServicesTest, AHeaderWithALineBreakIsRefusedAndNothingIsSent)
{
    TfrmMain& w = StartServices();
    w.SelectTranslatorByName("Broken header");
    w.actTranslate->trigger();
    // The status is checked right after trigger with no wait, so the refusal happens before
    // anything is sent.
    EXPECT_EQ(w.StatusText(),
              "Error: Header 1 of the service \"Broken header\" is not one line \"Name: value\"; nothing was sent.");
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(w.TrayIcon->IconIndex(), 4);
    EXPECT_FALSE(w.TrayIcon->Animated());

    // A request sent after it arrives alone: the refused one never went out.
    Server.SetResponse("/api/v1/en/it/ciao", Json("{\"translation\": \"ciao\"}"));
    Translate(w, "Lingva", "ciao");
    EXPECT_EQ(w.StatusText(), DoneText);
    // Exactly one request reached the server, and it is Lingva's.
    ASSERT_EQ(Server.RequestCount(), 1u);
    EXPECT_EQ(Server.Requests()[0].RequestLine.rfind("GET /api/v1/en/it/ciao ", 0), 0u) << Server.Requests()[0].RequestLine;
}

TEST_F(JsonServicesTest, AnOversizedAnswerIsCutOffWithAnErrorForAPageServiceToo)
{
    Server.SetResponse("/tr", TLoopbackResponse::Generated(5000));
    WriteFileBytes("config.xml", LoopConfig(Server.Url("/tr")));
    TfrmMain& w = Start();
    // The limit is lowered after Start, so the 5000-byte answer exceeds it; nothing is added to
    // the history.
    w.Requests.Grabber->MaxAnswerSize = 4096;
    w.actTranslate->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    EXPECT_EQ(w.StatusText(), "Error: The answer is larger than 4096 bytes; it was cut off.");
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(w.Requests.History().Empty());
}

TEST_F(JsonServicesTest, ExitLeavesTheConfigurationReadableByItsOwnerOnly)
{
    WriteFileBytes("config.xml", Services());
    // The file starts readable by everyone, 0644.
    std::filesystem::permissions("config.xml", std::filesystem::perms(0644));
    TfrmMain& w = Start();
    // No is given as the answer to the Exit question; the document is still written.
    Dialogs.Answers = {false};
    w.actExit->trigger();
    // After Exit the mode is 0600 and the authorization key is still in the file.
    EXPECT_EQ(std::filesystem::status("config.xml").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0600));
    EXPECT_NE(ReadFileBytes("config.xml").find("DeepL-Auth-Key 0f1e:fx"), std::string::npos);
}

TEST_F(JsonServicesTest, EachAnswerIsReadTheWayOfTheServiceItWasSentToWhateverIsCurrentWhenItEnds)
{
    const std::string Base = Server.Url("");
    WriteFileBytes("config.xml",
                   Document(Service("Libre", "en|es",
                                    "<URL>" + Base + "/libre</URL><syntax>q=[QUERY]</syntax><lsep>|</lsep><answer>json</answer>"
                                    "<translationpath>/translatedText</translationpath><errorpath>/error</errorpath>") +
                            Service("Page", "en_de",
                                    "<URL>" + Base + "/page</URL><syntax>q=[QUERY]</syntax><lsep>_</lsep>"
                                    "<translationstart>textarea name=q</translationstart><translationend>/textarea</translationend>")));
    // Each answer is held until the user has picked the other service.
    Server.SetResponse("/libre", TLoopbackResponse::RawStall("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n"
                                                             "{\"translatedText\":\"lento\"}"));
    Server.SetResponse("/page", TLoopbackResponse::RawStall("HTTP/1.0 200 OK\r\n\r\n" + Answer("langsam")));
    TfrmMain& w = Start();
    w.show();
    const struct {
        const char* Sent;
        const char* PickedMeanwhile;
        std::string Result;
    } cases[] = {{"Libre", "Page", "lento"}, {"Page", "Libre", "langsam"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sent);
        w.SelectTranslatorByName(c.Sent);
        w.SetStatusText("");
        w.actTranslate->trigger();
        // Waiting for the stall makes sure the request has reached the server under the sent
        // service before the selection changes.
        ASSERT_TRUE(Server.WaitForStalls(1, std::chrono::seconds(10)));
        w.SelectTranslatorByName(c.PickedMeanwhile);
        Server.ReleaseStalls();
        ASSERT_TRUE(WaitForEnd(w));
        EXPECT_EQ(w.StatusText(), DoneText);
        EXPECT_EQ(w.Requests.FResult, c.Result);
        ASSERT_FALSE(w.Requests.History().Empty());
        // FResult and the history follow the service the request went to, not the one current when
        // the answer arrived.
        EXPECT_EQ(w.Requests.History().Last().Translator, c.Sent) << "the history names the service that answered";
        EXPECT_TRUE(w.tbLookUp->isEnabled());
    }
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(JsonServicesTest, AnEmptyAnswerIsAnErrorForEveryService)
{
    // The page way: before, nothing at all was raised and the tray icon turned for ever.
    Server.SetResponse("/tr", TLoopbackResponse::Ok(""));
    // The page service is LoopConfig's, so an empty body is an error on the page path too, not
    // only for JSON services.
    WriteFileBytes("config.xml", LoopConfig(Server.Url("/tr")));
    TfrmMain& w = Start();
    w.show();
    w.actTranslate->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    EXPECT_EQ(w.StatusText(), "Error: The service sent an empty answer.");
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].second, "The service sent an empty answer.");
    // Icon 4, not animated, as on every other error in these tests, and no history entry.
    EXPECT_EQ(w.TrayIcon->IconIndex(), 4);
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_TRUE(w.Requests.History().Empty());
}
