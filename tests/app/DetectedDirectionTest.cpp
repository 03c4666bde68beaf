#include "AppFixture.h"

#include "LoopService.h"
#include "ProgressTexts.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

// The texts that come from outside the window (the selection, the screen, --translate) go the way
// their language says; what is typed and sent with Enter, Reverse or Look Up goes as it always did.

namespace {

class DetectedDirectionTest : public TAppFixture
{
protected:
    void SetUp() override
    {
        TAppFixture::SetUp();
        WriteFileBytes("config.xml", PairsConfig(Server.Url("/t")));
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("translated")));
        // The user's own language is English, whatever the locale of the machine running the test.
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\nMyLanguage=eng\n");
    }

    // The pair of the last request as it went on the wire ("from=spa&to=eng"), once it is done.
    std::string SentPair(TfrmMain& W, std::size_t Count)
    {
        if (!QTest::qWaitFor([&] { return Server.RequestCount() >= Count && W.Requests.FResult == "translated"; }, 10000))
            return "(no request)";
        const std::string target = Server.Requests()[Count - 1].Target;
        const std::size_t from = target.find("from=");
        return target.substr(from, target.find("&q=") - from);
    }

    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(DetectedDirectionTest, TheTextsLanguageChoosesTheWayAndTheStatusLineSaysIt)
{
    TfrmMain& w = Start();
    const struct {
        const char* Text;
        const char* Sent;
        const char* Status;
    } cases[] = {
        // In the pair's target language: reversed, as Reverse sends it.
        {"¿Dónde está la estación?", "from=spa&to=eng", "Spanish to English (detected)"},
        {"The train leaves at eight in the morning", "from=eng&to=spa", "English to Spanish (detected)"},
        // In neither: the service's pair from it to my language, for this request only.
        {"El tren surt a les vuit del matí", "from=cat&to=eng", "Catalan to English (detected)"},
        // Too short to tell: the current pair as it is.
        {"Hola", "from=eng&to=spa", DoneText},
        // No pair from German to English: the current pair.
        {"Der Zug fährt um acht Uhr morgens ab", "from=eng&to=spa", DoneText},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        w.Requests.FResult.clear();
        w.Gestures->TranslateText(c.Text);
        EXPECT_EQ(SentPair(w, ++sent), c.Sent);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.StatusText() == c.Status; }, 5000)) << w.StatusText();
        // The remembered pair stays.
        EXPECT_EQ(w.Selection.SelectedPair(), "eng|spa");
        EXPECT_EQ(w.memText->toPlainText().toStdString(), c.Text);
    }
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(DetectedDirectionTest, EnterReverseAndLookUpGoAsTheyAlwaysDid)
{
    TfrmMain& w = Start();
    w.show();
    w.memText->setPlainText(QString::fromUtf8("¿Dónde está la estación?"));
    w.Requests.FResult.clear();
    w.actTranslate->trigger();
    EXPECT_EQ(SentPair(w, 1), "from=eng&to=spa");
    w.Requests.FResult.clear();
    w.actReverse->trigger();
    EXPECT_EQ(SentPair(w, 2), "from=spa&to=eng");
    w.Requests.FResult.clear();
    w.actLookUp->trigger();
    EXPECT_EQ(SentPair(w, 3), "from=spa&to=eng");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.StatusText() == DoneText; }, 5000)) << w.StatusText();
}
