/*
 * Runs the main window against a loopback HTTP server that answers exact request targets, and
 * checks a translation end to end. The checks cover the request line and headers sent, the status
 * text, the tray icon, the result page written to lastquery1.html, the history, and the error box
 * on failure. Later tests cover reverse, look-up, clipboard, copy and recall, pages with no
 * markers or with hidden fields, a service in another charset, two requests at once, and an answer
 * that arrives while an error box is open. Page rebuilds the exact page the app writes, so the
 * file checks compare it byte for byte.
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

namespace {

// Builds the expected page around a result and a translator name, with CRLF line ends. The tests
// compare it with the saved file byte for byte, so any change to the app's page layout must be
// made here too.
std::string Page(const std::string& Result, const std::string& Translator)
{
    return "<html>\r\n<head>\r\n<meta name=\"GENERATOR\" content=\"Parlino 1.0\">\r\n"
           "<meta name=\"ProgId\" content=\"Parlino\">\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
           "<title>Verbosa</title>\r\n</head>\r\n"
           "<body style=\"font-family: Verdana; font-size: 10px; text-align: left; color: #FFFFFF; "
           "vertical-align: baseline; margin-left: 9; margin-top: 15\" link=\"#FFCC00\" vlink=\"#808000\" "
           "alink=\"#FF0000\" bgcolor=\"#000000\">\r\n" +
           Result + "\r\n<p style=\"text-align: right\">" + Translator + "</p></body></html>\r\n";
}

} // namespace

class TranslationTest : public TAppFixture
{
protected:
    TfrmMain& StartWith(const std::string& Config)
    {
        WriteFileBytes("config.xml", Config);
        TfrmMain& w = Start();
        w.show();
        return w;
    }

    // Waits until the request has ended, one way or the other.
    bool WaitForEnd(TfrmMain& W)
    {
        // True as soon as the status reads the done text or starts with "Error: "; false if
        // neither happens within 10 s.
        return QTest::qWaitFor(
            [&] { return W.StatusText() == DoneText || W.StatusText().rfind("Error: ", 0) == 0; }, 10000);
    }

    std::string LastTarget() const
    {
        // Takes the recorded requests and returns the last target, or an empty string if no
        // request came.
        const auto requests = Server.Requests();
        return requests.empty() ? std::string() : requests.back().Target;
    }

    TLoopbackHttpServer Server;
};

TEST_F(TranslationTest, EnterTranslatesAndShowsTheResultPage)
{
    // The answer is keyed on the full target, so the query must be encoded as
    // lp=EN_DE&q=Good%20morning to get it.
    Server.SetResponse("/tr?lp=EN_DE&q=Good%20morning", TLoopbackResponse::Ok(Answer("Guten Morgen")));
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    w.memText->setPlainText("Good morning");
    QTest::keyClick(w.memText, Qt::Key_Return);
    // Checked straight after the key, while the request runs: the Look Up button is off but its
    // action stays enabled.
    EXPECT_FALSE(w.tbLookUp->isEnabled()) << "disabled while the request runs";
    EXPECT_TRUE(w.actLookUp->isEnabled());
    EXPECT_TRUE(w.TrayIcon->Animated());

    ASSERT_TRUE(WaitForEnd(w));
    ASSERT_EQ(Server.RequestCount(), 1u);
    const TLoopbackRequest request = Server.Requests()[0];
    EXPECT_EQ(request.RequestLine, "GET /tr?lp=EN_DE&q=Good%20morning HTTP/1.0");
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.0.3705)");
    EXPECT_EQ(w.StatusText(), "Done.");
    EXPECT_EQ(w.Requests.FQuery, "Good morning");
    EXPECT_EQ(w.Requests.FResult, "Guten Morgen");
    EXPECT_TRUE(w.tbLookUp->isEnabled());
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_EQ(w.TrayIcon->IconIndex(), 0);
    // The saved page must match Page exactly, with Loop as the translator name.
    EXPECT_EQ(ReadFileBytes("lastquery1.html"), Page("Guten Morgen", "Loop"));
    EXPECT_TRUE(w.DefaultWWW->toPlainText().contains("Guten Morgen"));
    ASSERT_EQ(w.Requests.History().Count(), 1u);
    // Each history entry keeps the translator, the language pair, the trimmed query and the raw
    // result.
    EXPECT_EQ(w.Requests.History().Entry(0).Translator, "Loop");
    EXPECT_EQ(w.Requests.History().Entry(0).Language, "EN_DE");
    EXPECT_EQ(w.Requests.History().Entry(0).Query, "Good morning");
    EXPECT_EQ(w.Requests.History().Entry(0).Result, "Guten Morgen");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(TranslationTest, ReverseLookUpClipboardCopyAndRecall)
{
    // Each reply is keyed on the target its step must send: the untrimmed field, the decoded
    // result sent back reversed, a plain reverse, and the clipboard text.
    Server.SetResponse("/tr?lp=EN_DE&q=%20%20cat%20%20", TLoopbackResponse::Ok(Answer("Katze &lt;f&gt;")));
    Server.SetResponse("/tr?lp=DE_EN&q=Hund", TLoopbackResponse::Ok(Answer("dog")));
    Server.SetResponse("/tr?lp=DE_EN&q=Katze%20%3Cf%3E", TLoopbackResponse::Ok(Answer("cat (f)")));
    Server.SetResponse("/tr?lp=EN_DE&q=from%20clip", TLoopbackResponse::Ok(Answer("aus der Ablage")));
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));

    // The text goes out untrimmed; the query is trimmed.
    w.memText->setPlainText("  cat  ");
    w.actTranslate->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    EXPECT_EQ(w.Requests.FQuery, "cat");
    // The stored result keeps its HTML references as they came.
    EXPECT_EQ(w.Requests.FResult, "Katze &lt;f&gt;");

    // Look Up sends the result back reversed, its references decoded.
    w.actLookUp->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Requests.FResult == "cat (f)"; }, 10000));
    // &lt;f&gt; decodes to <f>, and URL-encoding then gives Katze%20%3Cf%3E.
    EXPECT_EQ(LastTarget(), "/tr?lp=DE_EN&q=Katze%20%3Cf%3E");
    // Look Up leaves the input field as it was.
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "  cat  ");

    // Reverse sends the field from B to A; the menu keeps its pair.
    w.memText->setPlainText("Hund");
    w.actReverse->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Requests.FResult == "dog"; }, 10000));
    // The request went DE_EN, yet the selected pair is still EN_DE.
    EXPECT_EQ(w.SelectedLanguage(), "EN_DE");

    // Clipboard: hidden window shown, field untouched, the clipboard text is the query.
    QApplication::clipboard()->setText("from clip");
    w.hide();
    w.actClipboard->trigger();
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Requests.FResult == "aus der Ablage"; }, 10000));
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "Hund");
    EXPECT_EQ(w.Requests.FQuery, "from clip");
    // Four entries: translate, look up, reverse and clipboard.
    ASSERT_EQ(w.Requests.History().Count(), 4u);

    // Recall shows an earlier page without a request; Copy still takes the last fetched result.
    const std::size_t requests = Server.RequestCount();
    w.memText->setFocus();
    // Two Up presses recall the look-up entry: its query goes into the field and its result page
    // is written again, with no new request.
    QTest::keyClick(w.memText, Qt::Key_Up);
    QTest::keyClick(w.memText, Qt::Key_Up);
    EXPECT_EQ(w.Requests.Recall.Index(), 1);
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "Katze &lt;f&gt;");
    EXPECT_EQ(ReadFileBytes("lastquery1.html"), Page("cat (f)", "Loop"));
    EXPECT_TRUE(w.DefaultWWW->toPlainText().contains("cat (f)"));
    EXPECT_EQ(Server.RequestCount(), requests);
    w.actCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "aus der Ablage");
}

TEST_F(TranslationTest, RefusedConnectionShowsTheSixLineBox)
{
    // UnusedPort gives a port nothing listens on, so the connection is refused.
    TfrmMain& w = StartWith(LoopConfig("http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/tr"));
    w.actTranslate->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    EXPECT_EQ(w.StatusText(), "Error: Unable to connect");
    EXPECT_EQ(w.TrayIcon->IconIndex(), 4);
    EXPECT_FALSE(w.TrayIcon->Animated());
    // There is no result to look up after the failure.
    EXPECT_FALSE(w.tbLookUp->isEnabled());
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].first, "Error");
    // The box text is compared exactly, including its CRLF breaks and its wording.
    EXPECT_EQ(Dialogs.Errors[0].second,
              "Unable to connect\r\n\r\nParlino need an On-Line internet connection for \r\n"
              "accesing the web translators.\r\n\r\n"
              "In order to be able to translate you must be connected to Internet");
    // A failed request adds nothing to history.
    EXPECT_TRUE(w.Requests.History().Empty());
}

TEST_F(TranslationTest, PageWithoutMarkersGivesAnEmptyTranslation)
{
    Server.SetResponse("/tr", TLoopbackResponse::Ok("<html><body>nothing here</body></html>"));
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    // Preset so that the check below shows a page without markers clears an old result instead of
    // leaving it.
    w.Requests.FResult = "old";
    w.actTranslate->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    EXPECT_EQ(w.StatusText(), "Done.");
    EXPECT_EQ(w.Requests.FResult, "");
    EXPECT_FALSE(w.tbLookUp->isEnabled());
    // The page is still saved, with an empty result.
    EXPECT_EQ(ReadFileBytes("lastquery1.html"), Page("", "Loop"));
}

TEST_F(TranslationTest, HiddenFieldAnswers)
{
    // Without translationstart the value of the hidden fields named q is the translation.
    const std::string body = std::string(600, ' ') + "<input type=hidden name=\"q\" value=\"Hallo\">"
                             "<input name=\"Q\" VALUE=\"Welt\">";
    Server.SetResponse("/tr", TLoopbackResponse::Ok(body, false));
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr"), "", ""));
    w.actTranslate->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    EXPECT_EQ(w.StatusText(), "Done.");
    EXPECT_EQ(w.Requests.FResult, "HalloWelt");
    EXPECT_TRUE(w.tbLookUp->isEnabled());
}

TEST_F(TranslationTest, CopyReadsTheResultInTheServicesCharset)
{
    // "Grüße" as windows-1252 bytes, from a service that says it sends windows-1252.
    const std::string latin = "Gr\xFC\xDF" "e";
    Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer(latin)));
    std::string config = LoopConfig(Server.Url("/tr"));
    // Replaces the first UTF-8 in the config, so the service is declared to send windows-1252.
    config.replace(config.find("UTF-8"), 5, "windows-1252");
    TfrmMain& w = StartWith(config);
    w.actTranslate->trigger();
    ASSERT_TRUE(WaitForEnd(w));
    // The stored result keeps the service's raw bytes; Copy is where they are read in the declared
    // charset.
    EXPECT_EQ(w.Requests.FResult, latin);
    w.actCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Gr\u00FC\u00DFe"));
}

TEST_F(TranslationTest, TwoRequestsBothRunAndTheLastToEndStays)
{
    // The first reply stalls mid-body, which keeps that request running while the second one is
    // sent.
    TLoopbackResponse slow = TLoopbackResponse::StallMidBody(Answer("slow"), 10);
    Server.SetResponse("/tr?lp=EN_DE&q=first", slow);
    Server.SetResponse("/tr?lp=EN_DE&q=second", TLoopbackResponse::Ok(Answer("fast")));
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    w.memText->setPlainText("first");
    w.actTranslate->trigger();
    // Waits until the server is holding the first reply, so the second request surely starts while
    // the first is running.
    ASSERT_TRUE(Server.WaitForStalls(1, std::chrono::seconds(5)));
    w.memText->setPlainText("second");
    w.actTranslate->trigger();
    // The fast answer is shown even though the slow request started first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Requests.FResult == "fast"; }, 10000));
    EXPECT_EQ(Server.RequestCount(), 2u);
    // One request is still running: the stalled first one.
    EXPECT_EQ(w.Requests.Grabber->RunningCount(), 1);
}

TEST_F(TranslationTest, WithTwoRequestsInFlightEachEntryHoldsItsOwnTextAndTheTrayTurnsUntilTheLastEnds)
{
    // The first reply is given as raw bytes, status line included, and is held until
    // ReleaseStalls.
    Server.SetResponse("/tr?lp=EN_DE&q=first", TLoopbackResponse::RawStall("HTTP/1.0 200 OK\r\n\r\n" + Answer("erste")));
    Server.SetResponse("/tr?lp=EN_DE&q=second", TLoopbackResponse::Ok(Answer("zweite")));
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    w.memText->setPlainText("first");
    w.actTranslate->trigger();
    ASSERT_TRUE(Server.WaitForStalls(1, std::chrono::seconds(5)));
    w.memText->setPlainText("second");
    w.actTranslate->trigger();
    // The second request is recorded while the first is still held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Requests.History().Count() == 1; }, 10000));
    EXPECT_TRUE(w.TrayIcon->Animated()) << "the first request still runs";

    Server.ReleaseStalls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Requests.History().Count() == 2; }, 10000));
    EXPECT_EQ(w.Requests.History().Entry(0).Query, "second");
    EXPECT_EQ(w.Requests.History().Entry(0).Result, "zweite");
    EXPECT_EQ(w.Requests.History().Entry(1).Query, "first") << "recorded with the text it was sent for";
    EXPECT_EQ(w.Requests.History().Entry(1).Result, "erste");
    // The tray stops, showing icon 0, only after both requests have ended.
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_EQ(w.TrayIcon->IconIndex(), 0);
}

namespace {

// An error box that stays open as a modal one does: WhileOpen runs the event loop before it returns.
class TModalDialogs : public TScriptedDialogs
{
public:
    std::function<void()> WhileOpen;

    // The base class records the error first, so Errors is already filled when WhileOpen runs.
    void ShowError(const std::string& Caption, const std::string& Text) override
    {
        TScriptedDialogs::ShowError(Caption, Text);
        // When WhileOpen is unset, the box returns at once, like a plain scripted one.
        if (WhileOpen)
            WhileOpen();
    }
};

} // namespace

TEST_F(TranslationTest, AnAnswerThatArrivesWhileAnErrorBoxIsOpenIsShownAndRecorded)
{
    Server.SetResponse("/tr?lp=EN_DE&q=slow", TLoopbackResponse::RawStall("HTTP/1.0 200 OK\r\n\r\n" + Answer("langsam")));
    Server.SetResponse("/tr?lp=EN_DE&q=empty", TLoopbackResponse::Ok(""));
    WriteFileBytes("config.xml", LoopConfig(Server.Url("/tr")));
    TModalDialogs modal;
    // The window is built directly with the modal dialogs rather than through Start, so that its
    // error box runs WhileOpen.
    TfrmMain w(&modal);
    w.show();
    // Set before any request, so it is in place when the empty answer's box opens; the held answer
    // must be shown and recorded before the box returns.
    modal.WhileOpen = [&] {
        // The slow answer comes while the box of the failed request is open.
        Server.ReleaseStalls();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Requests.History().Count() == 1; }, 10000));
        EXPECT_EQ(w.Requests.FResult, "langsam");
    };
    w.memText->setPlainText("slow");
    w.actTranslate->trigger();
    ASSERT_TRUE(Server.WaitForStalls(1, std::chrono::seconds(5)));
    w.memText->setPlainText("empty");
    w.actTranslate->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.Errors.empty(); }, 10000));
    // Cleared so that a later error box doesn't release stalls or wait again.
    modal.WhileOpen = nullptr;

    ASSERT_EQ(modal.Errors.size(), 1u);
    EXPECT_EQ(modal.Errors[0].second, "The service sent an empty answer.");
    // Only the slow request is in history; the failed one added nothing.
    ASSERT_EQ(w.Requests.History().Count(), 1u);
    EXPECT_EQ(w.Requests.History().Entry(0).Query, "slow");
    EXPECT_EQ(w.Requests.Running(), 0u);
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_EQ(w.Requests.FResult, "langsam") << "the failed request left the result alone";
}
