#include "AppFixture.h"

#include "AppSettings.h"
#include "DictFixtures.h"
#include "DictPage.h"
#include "DictServer.h"
#include "LoopService.h"
#include "ProgressTexts.h"
#include "WindowDictionary.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <chrono>

// The dictionary on the real window: a loopback translation service is the current one, a real
// dictd started by the test is the configuration's dictionary service.

class DictionaryUnderTranslationTest : public TAppFixture
{
protected:
    void SetUp() override
    {
        TAppFixture::SetUp();
        if (!TDictServer::Installed())
            GTEST_SKIP() << "dictd is not installed (make deps)";
        std::string error;
        ASSERT_TRUE(Dictd.Start({{"fd-eng-deu", EnglishGermanFixture}}, false, error)) << error;
        Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Haus")));
    }

    TfrmMain& StartWith(const std::string& Config)
    {
        WriteFileBytes("config.xml", Config);
        TfrmMain& w = Start();
        w.show();
        return w;
    }

    QString Pane() const { return Window->DefaultWWW->toPlainText(); }

    // Sends Text from the window and waits for the translation and any look-up beside it.
    void Translate(TfrmMain& W, const std::string& Text)
    {
        W.memText->setPlainText(QString::fromStdString(Text));
        W.SetStatusText("");
        W.actTranslate->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return W.Requests.Running() == 0 && W.Dictionary->UnderTranslation.Running() == 0 &&
                   !W.StatusText().empty() && W.StatusText() != ConnectingText;
        }, 10000));
    }

    TDictServer Dictd;
    TLoopbackHttpServer Server;
};

TEST_F(DictionaryUnderTranslationTest, AWordShowsTheTranslationAndTheEntriesBelowIt)
{
    TfrmMain& w = StartWith(ConfigWithDictionary(Server.Url("/tr"), Dictd.Address()));
    Translate(w, "house");
    EXPECT_EQ(w.StatusText(), DoneText);
    const QString pane = Pane();
    ASSERT_TRUE(pane.contains("build a house")) << pane.toStdString() << Dictd.Log();
    // The translation comes first, then the entry with its pronunciation and example.
    EXPECT_TRUE(pane.startsWith("Haus")) << pane.toStdString();
    EXPECT_TRUE(pane.contains("/hˈaʊs/"));
    EXPECT_TRUE(pane.contains("ein Haus bauen"));
    EXPECT_TRUE(Dialogs.Errors.empty());

    // A second word: the databases are known now, and the new entries replace the old ones.
    Translate(w, "hose");
    EXPECT_TRUE(Pane().contains("Schlauch")) << Pane().toStdString();
    EXPECT_FALSE(Pane().contains("build a house"));

    // A translation slower than the dictionary: the entries wait for it and go below it.
    TLoopbackResponse slow = TLoopbackResponse::Ok("", false);
    slow.Pieces = {"<html><body>\n<textarea name=q>", "Hallo</textarea>\n</body></html>\n"};
    slow.PieceDelay = std::chrono::milliseconds(400);
    Server.SetResponse("/tr", slow);
    Translate(w, "hello");
    EXPECT_EQ(Pane().section('\n', 0, 0).trimmed(), "Hallo") << Pane().toStdString();
    EXPECT_TRUE(Pane().contains("Hello! /həlˈəʊ/")) << Pane().toStdString();
}

TEST_F(DictionaryUnderTranslationTest, NothingIsAddedOrSaidWithoutAWordADictionaryOrAServer)
{
    struct TCase
    {
        const char* Name;
        std::string Text;
        bool Off = false;           // DictionaryUnderTranslation = 0
        bool NoServer = false;      // nothing listens at the dictionary service's address
        bool OtherPair = false;     // German to English, which the server does not have
    };
    const TCase cases[] = {
        {"a sentence", "the house is big"},
        {"the setting off", "house", true},
        {"no server", "house", false, true},
        {"no dictionary for the pair", "Haus", false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAppSettings().WriteInt(TWindowDictionary::UnderTranslationKey, c.Off ? 0 : 1);
        // Port 1: nothing listens there.
        TfrmMain& w = StartWith(ConfigWithDictionary(Server.Url("/tr"), c.NoServer ? "dict://127.0.0.1:1" : Dictd.Address()));
        w.memText->setPlainText(QString::fromStdString(c.Text));
        w.SetStatusText("");
        // Picking a pair translates the text with it.
        if (c.OtherPair)
            w.LangPairClick(1);
        else
            w.actTranslate->trigger();
        const bool asked = w.Dictionary->UnderTranslation.Running() > 0;
        EXPECT_EQ(asked, c.NoServer || c.OtherPair);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return w.Requests.Running() == 0 && w.Dictionary->UnderTranslation.Running() == 0 &&
                   w.StatusText() == DoneText;
        }, 10000));
        // Anything still to come would be shown within this.
        QTest::qWait(100);
        // The translation and the service's name under it, nothing more.
        EXPECT_EQ(Pane().simplified(), "Haus Loop");
        EXPECT_EQ(w.StatusText(), DoneText);
        EXPECT_TRUE(Dialogs.Errors.empty());
        Window.reset();
    }
}

TEST_F(DictionaryUnderTranslationTest, ACrossReferenceLinkLooksItsWordUp)
{
    // Under a translation: the word goes to the dictionary alone.
    TfrmMain& w = StartWith(ConfigWithDictionary(Server.Url("/tr"), Dictd.Address()));
    Translate(w, "house");
    ASSERT_TRUE(Pane().contains("build a house"));
    const std::size_t translations = Server.RequestCount();
    emit w.DefaultWWW->anchorClicked(QUrl(QString::fromStdString(DefineLink("hose"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pane().contains("Schlauch"); }, 10000)) << Pane().toStdString();
    EXPECT_FALSE(Pane().contains("build a house"));
    EXPECT_EQ(Server.RequestCount(), translations);
    // Any other link opens nothing and changes nothing.
    emit w.DefaultWWW->anchorClicked(QUrl("https://example.org/"));
    QTest::qWait(50);
    EXPECT_TRUE(Pane().contains("Schlauch"));
    EXPECT_TRUE(Dialogs.Errors.empty());
    Window.reset();

    // With the dictionary service current: the word is the window's next request.
    TfrmMain& d = StartWith(ConfigWithDictionary(Server.Url("/tr"), Dictd.Address(), true));
    ASSERT_EQ(d.SelectedTranslator(), "Dictionary");
    Translate(d, "house");
    ASSERT_TRUE(Pane().contains("build a house")) << Pane().toStdString();
    emit d.DefaultWWW->anchorClicked(QUrl(QString::fromStdString(DefineLink("hello"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pane().contains("Hallo!"); }, 10000)) << Pane().toStdString();
    EXPECT_EQ(d.memText->toPlainText(), "hello");
    EXPECT_EQ(d.Requests.FQuery, "hello");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(DictionaryUnderTranslationTest, NoEntryOffersTheNearWordsAsLinks)
{
    TfrmMain& w = StartWith(ConfigWithDictionary(Server.Url("/tr"), Dictd.Address(), true));
    w.memText->setPlainText("hous");
    w.actTranslate->trigger();
    const std::string said = "No entry for \"hous\". Did you mean: house?";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.StatusText() == said; }, 10000)) << w.StatusText();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].second, "No entry for \"hous\".");
    EXPECT_TRUE(Pane().contains("Did you mean: house?")) << Pane().toStdString();
    const QString page = w.DefaultWWW->toHtml();
    EXPECT_TRUE(page.contains(QString::fromStdString(DefineLink("house")))) << page.toStdString();

    // A word the server knows nothing near to: the failure alone.
    w.memText->setPlainText("xyzzy");
    w.actTranslate->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs.Errors.size() == 2; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Dictionary->UnderTranslation.Running() == 0; }, 10000));
    EXPECT_EQ(w.StatusText(), "Error: No entry for \"xyzzy\".");
}

TEST_F(DictionaryUnderTranslationTest, ThePairMenuNamesThePackageOfAMissingDictionary)
{
    std::string config = ConfigWithDictionary(Server.Url("/tr"), Dictd.Address(), true);
    const std::string german = "<option value=\"eng|deu\">English to German</option>";
    config.insert(config.find(german) + german.size(),
                  "<option value=\"eng|ita\" package=\"dict-freedict-eng-ita\">English to Italian</option>");
    TfrmMain& w = StartWith(config);
    ASSERT_EQ(w.SelectedTranslator(), "Dictionary");
    ASSERT_EQ(w.popLanguages->actions().size(), 2);
    emit w.popLanguages->aboutToShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.popLanguages->actions()[1]->text().contains("not installed"); }, 10000));
    EXPECT_EQ(w.popLanguages->actions()[1]->text().toStdString(),
              w.Selection.popLanguages.Caption(1) + " (not installed: dict-freedict-eng-ita)");
    EXPECT_EQ(w.popLanguages->actions()[0]->text().toStdString(), w.Selection.popLanguages.Caption(0));

    // Under a translation service the menu is left as it is.
    w.SelectTranslatorByName("Loop");
    emit w.popLanguages->aboutToShow();
    EXPECT_EQ(w.Dictionary->UnderTranslation.Running(), 0u);
    EXPECT_FALSE(w.popLanguages->actions()[1]->text().contains("not installed"));
    EXPECT_TRUE(Dialogs.Errors.empty());
}
