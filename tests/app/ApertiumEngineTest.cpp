// Translations through the real window and the real local engine, as a user gets them after
// `make run`.
#include "AppFixture.h"

#include "ApertiumEngine.h"
#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "EventWait.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"

#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QToolButton>

#include <gmock/gmock.h>

#include <memory>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string Text(const QString& S)
{
    return S.toStdString();
}

std::size_t Count(const std::string& Text, const std::string& Part)
{
    std::size_t n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + Part.size()))
        ++n;
    return n;
}

} // namespace

class ApertiumEngineTest : public TAppFixture
{
protected:
    // One engine for every test of the program: it takes a while to start.
    static void SetUpTestSuite()
    {
        if (!TApertiumEngine::Installed())
            return;
        Engine = std::make_unique<TApertiumEngine>();
        Engine->Start(StartError);
    }

    static void TearDownTestSuite() { Engine.reset(); }

    void SetUp() override
    {
        TAppFixture::SetUp();
        if (!Engine)
            GTEST_SKIP() << "apertium-apy is not installed (make deps installs it): the tests against the "
                            "local engine are skipped";
        ASSERT_TRUE(Engine->Running()) << StartError;

        // The default services plus the catalogue's Apertium, current, pointed at this engine.
        TServiceCatalogue catalogue;
        LoadServiceCatalogue(catalogue);
        TSimpleXml config;
        config.LoadFromString(DefaultConfigText);
        TSimpleXmlElem* apertium = AddService(config, *catalogue.Find("Apertium"), std::string());
        FindChild(apertium, "URL")->SetValue(Engine->Url("/translate"));
        WriteFileBytes("config.xml", config.SaveToString());
        Start().show();
        ASSERT_EQ(Text(Window->xtbTranslate->text()), "ENG|SPA");
    }

    // Runs Command and waits until its request has ended in a result or an error box.
    bool Await(const std::function<void()>& Command, int TimeoutMs = 30000)
    {
        const std::size_t results = Window->Requests.History().Count();
        const std::size_t errors = Dialogs.Errors.size();
        Command();
        return RunEventsUntil([&] { return Window->Requests.History().Count() > results || Dialogs.Errors.size() > errors; },
                              TimeoutMs);
    }

    // The translation of Text with the selected pair, or in reverse; empty text after an error.
    std::string Translate(const std::string& Input, bool Reverse = false)
    {
        Window->memText->setPlainText(QString::fromStdString(Input));
        const std::size_t errors = Dialogs.Errors.size();
        EXPECT_TRUE(Await([&] { (Reverse ? Window->actReverse : Window->actTranslate)->trigger(); }));
        if (Dialogs.Errors.size() > errors)
            return std::string();
        return Window->Requests.FResultText.value_or(std::string());
    }

    // Picks the pair whose code is Code; picking it translates the input line at once.
    void PickPair(const std::string& Code, const std::string& Input)
    {
        Window->memText->setPlainText(QString::fromStdString(Input));
        for (QAction* action : Window->popLanguages->actions())
            if (Text(action->text()).find("[" + Code + "]") != std::string::npos) {
                EXPECT_TRUE(Await([&] { action->trigger(); }));
                return;
            }
        ADD_FAILURE() << "no pair " << Code;
    }

    std::string Shown() const { return Text(Window->DefaultWWW->toPlainText()); }

    static std::unique_ptr<TApertiumEngine> Engine;
    static std::string StartError;
};

std::unique_ptr<TApertiumEngine> ApertiumEngineTest::Engine;
std::string ApertiumEngineTest::StartError;

// The translations come from the language data of the Debian release: the tests look for the
// words of its dictionaries, not for the wording of whole sentences, which its grammar may change.

TEST_F(ApertiumEngineTest, EnglishToSpanishAndBack)
{
    const std::string spanish = Translate("Hello world. How are you?");
    EXPECT_THAT(spanish, HasSubstr("Hola"));
    EXPECT_THAT(Shown(), HasSubstr(spanish));
    EXPECT_EQ(Window->StatusText(), "Done.");

    PickPair("spa|eng", "Hola mundo. ¿Cómo estás?");
    EXPECT_EQ(Text(Window->xtbTranslate->text()), "SPA|ENG");
    EXPECT_THAT(Window->Requests.FResultText.value_or(""), HasSubstr("Hello"));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(ApertiumEngineTest, NonAsciiBothWaysAndReverse)
{
    EXPECT_THAT(Translate("The boy is here"), HasSubstr("aquí"));
    // Reverse sends the pair the other way, spa|eng, without touching the menu; "niño" arrived
    // whole when it comes back as a word of the dictionary.
    EXPECT_THAT(Translate("El niño está aquí", true), HasSubstr("boy"));
    EXPECT_EQ(Text(Window->xtbTranslate->text()), "ENG|SPA");

    PickPair("fra|spa", "Bonjour le monde");
    EXPECT_THAT(Window->Requests.FResultText.value_or(""), HasSubstr("mundo"));
    EXPECT_THAT(Translate("El niño está aquí", true), HasSubstr("enfant")) << "spa|fra";
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(ApertiumEngineTest, MarkupCharactersArriveAsTypedAndShowAsText)
{
    const std::string typed = "Tom & Jerry + 50% #1 \"yes\" <no> a/b";
    const std::string result = Translate(typed);
    EXPECT_THAT(result, StartsWith("Tom & Jerry + 50% #1 \""));
    EXPECT_THAT(result, HasSubstr("\" <no> "));
    EXPECT_THAT(Shown(), HasSubstr(result));
}

TEST_F(ApertiumEngineTest, PairWithoutItsPackageShowsTheEnginesWordsAndThePackage)
{
    const std::string previous = Translate("Hello world. How are you?");
    ASSERT_THAT(previous, HasSubstr("Hola"));
    const std::string page = Shown();

    PickPair("spa|ita", "Hola");
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].second, "That pair is not installed");
    EXPECT_EQ(Window->StatusText(), "Error: That pair is not installed; install the Debian package apertium-spa-ita.");
    EXPECT_EQ(Window->Requests.FResultText.value_or(""), previous) << "the previous result stays";
    EXPECT_EQ(Shown(), page);
}

TEST_F(ApertiumEngineTest, TwentyKilobytesOverPost)
{
    const std::string sentence = "The house is big. ";
    std::string text;
    while (text.size() < 20 * 1024)
        text += sentence;
    const std::size_t sentences = text.size() / sentence.size();
    const std::string result = Translate(text);
    EXPECT_EQ(Count(result, "casa"), sentences);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(ApertiumEngineTest, EngineKilledDuringARequestIsOneErrorAndTheNextRequestWorksOnceItIsBack)
{
    std::string text;
    while (text.size() < 20 * 1024)
        text += "The house is big. ";
    Window->memText->setPlainText(QString::fromStdString(text));
    // Killed once the engine has the whole request, which takes it about a second to answer.
    bool sent = false;
    const std::size_t history = Window->Requests.History().Count();
    Window->Requests.Grabber->OnRequestSent = [&](TMultiHttpGrabber*, int32_t, const std::string&, int32_t) { sent = true; };
    Window->actTranslate->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return sent; }, 30000));
    Engine->Kill();
    EXPECT_TRUE(RunEventsUntil([&] { return !Dialogs.Errors.empty(); }, 30000));
    ASSERT_EQ(Dialogs.Errors.size(), 1u) << "one clear error";
    EXPECT_EQ(Window->Requests.History().Count(), history) << "the engine answered before it was killed";
    EXPECT_EQ(Window->StatusText().rfind("Error: ", 0), 0u) << Window->StatusText();

    std::string error;
    ASSERT_TRUE(Engine->Start(error)) << error;
    EXPECT_THAT(Translate("Hello world. How are you?"), HasSubstr("Hola"));
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}
