/*
 * Drives the main window's speak commands and the pop-up's speak buttons, either with a running
 * speech daemon or with it switched off, and checks which voice language is chosen and where a
 * failure is reported. The fixture points the config at a loopback server that answers /t with one
 * Spanish sentence. It also writes settings that skip the startup question and set English as the
 * user's language, so a test can translate and then speak either side. Tests that need the daemon
 * skip when it isn't running and give its reason; the others call WithoutSpeechDaemon before
 * Start.
 */
#include "AppFixture.h"

#include "LoopService.h"
#include "ProcessProbe.h"
#include "SpeechDaemon.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

// The speaking commands of the real window, with the real speech engine.

namespace {

class SpeechWindowTest : public TAppFixture
{
protected:
    void SetUp() override
    {
        TAppFixture::SetUp();
        WriteFileBytes("config.xml", PairsConfig(Server.Url("/t")));
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Buenos días a todos")));
        // The settings file is written in SetUp, before any test calls Start, so the window reads
        // these values when it is made.
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\nMyLanguage=en\n");
    }

    // Sets the input text, triggers Translate and waits up to 10 s for the fixed Spanish answer.
    // ASSERT_TRUE inside a void helper returns only from the helper, so on a timeout the calling
    // test goes on with the failure recorded.
    void Translate(TfrmMain& W, const char* Text)
    {
        W.memText->setPlainText(QString::fromUtf8(Text));
        W.actTranslate->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return W.Requests.FResult == "Buenos días a todos"; }, 10000));
    }

    // Its URL goes into config.xml, and a test can swap the answer with SetResponse before or
    // after Start, as the second test does.
    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(SpeechWindowTest, TranslationAndTextAreSpokenInTheirLanguages)
{
    // Skips rather than fails on hosts without a speech daemon, printing the reason the daemon
    // object gives.
    TSpeechDaemon daemon;
    if (!daemon.Running())
        GTEST_SKIP() << daemon.Reason();
    TfrmMain& w = Start();
    w.show();
    // Neither the speech engine nor the detector is loaded by the start.
    EXPECT_FALSE(ProcessProbe::LibraryMapped("libQt6TextToSpeech", getpid()));
    EXPECT_FALSE(ProcessProbe::LibraryMapped("libcld2", getpid()));
    // Speak Selection must already be in the input's pop-up menu right after Start, even though
    // the speech library isn't loaded yet.
    EXPECT_TRUE(w.PopupMenu1->actions().contains(w.actSpeakSelection));

    Translate(w, "Good morning to everybody");
    w.actSpeakTranslation->trigger();
    // The first speak command must be what maps the text-to-speech library into this process.
    EXPECT_TRUE(ProcessProbe::LibraryMapped("libQt6TextToSpeech", getpid()));
    // Only the first two characters of the locale are compared, so es_ES and es_MX both pass; the
    // full locale is printed on failure.
    EXPECT_EQ(w.Speech.VoiceLocale().substr(0, 2), "es") << w.Speech.VoiceLocale();
    // Waits for the Spanish utterance to finish so that the English check below isn't made while
    // the first voice still speaks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Speech.Speaking(); }, SpeechWaitMs));

    w.actSpeakText->trigger();
    EXPECT_EQ(w.Speech.VoiceLocale().substr(0, 2), "en") << w.Speech.VoiceLocale();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Speech.Speaking(); }, SpeechWaitMs));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(SpeechWindowTest, WithoutSpeechDispatcherTheCommandsSayWhyOnceAndTheRestWorks)
{
    WithoutSpeechDaemon();
    TfrmMain& w = Start();
    w.show();
    Translate(w, "Good morning to everybody");
    w.actSpeakTranslation->trigger();
    const std::string said = w.StatusText();
    // rfind with position 0 can only match at the start, so it returns 0 exactly when the status
    // begins with "Cannot speak: ".
    EXPECT_EQ(said.rfind("Cannot speak: ", 0), 0u) << said;
    // Clearing the status first means an unchanged empty status after the second command shows
    // that the reason is reported once only.
    w.SetStatusText("");
    w.actSpeakText->trigger();
    EXPECT_EQ(w.StatusText(), "") << "said once";
    EXPECT_TRUE(Dialogs.Errors.empty());
    // Translating still works.
    Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Hola")));
    // A different answer was set just above so that the wait below can tell this translation apart
    // from the earlier one.
    w.memText->setPlainText("Hello");
    w.actTranslate->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Requests.FResult == "Hola"; }, 10000));
}

TEST_F(SpeechWindowTest, ThePopupSpeaksItsTextAndTranslationAndEscStopsTheVoiceFirst)
{
    TSpeechDaemon daemon;
    if (!daemon.Running())
        GTEST_SKIP() << daemon.Reason();
    // Long enough to be still speaking when Esc comes.
    std::string translation;
    for (int i = 0; i < 30; ++i)
        translation += "Hoy el tren sale a las ocho de la mañana, y el siguiente no llega hasta la noche. ";
    Server.SetResponse("/t", TLoopbackResponse::Ok(Answer(translation)));
    TfrmMain& w = Start();
    w.Gestures->TranslateGestureText("Good morning to everybody");
    // The wait compares the pop-up's whole text with the long string, so it passes only once the
    // full answer has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Presenter->Popup->Translation().toStdString() == translation; }, 10000));

    w.Presenter->Popup->btnSpeakTranslation->click();
    EXPECT_EQ(w.Speech.VoiceLocale().substr(0, 2), "es") << w.Speech.VoiceLocale();
    // ASSERT so that Esc is pressed only after speech has started; with nothing speaking, Esc
    // closes the pop-up, as the last test shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Speech.Speaking(); }, SpeechWaitMs));
    // &* turns the pop-up holder into a plain widget pointer, which keyClick needs.
    QTest::keyClick(&*w.Presenter->Popup, Qt::Key_Escape);
    EXPECT_TRUE(w.Presenter->Popup->isVisible()) << "the first Esc stops the voice only";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Speech.Speaking(); }, SpeechWaitMs));

    w.Presenter->Popup->btnSpeakSource->click();
    EXPECT_EQ(w.Speech.VoiceLocale().substr(0, 2), "en") << w.Speech.VoiceLocale();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Speech.Speaking(); }, SpeechWaitMs));
    // Nothing is speaking now, so this Esc closes the pop-up.
    QTest::keyClick(&*w.Presenter->Popup, Qt::Key_Escape);
    EXPECT_FALSE(w.Presenter->Popup->isVisible());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(SpeechWindowTest, WithoutSpeechDispatcherThePopupSaysWhyAndKeepsItsTranslation)
{
    WithoutSpeechDaemon();
    TfrmMain& w = Start();
    w.Gestures->TranslateGestureText("Good morning to everybody");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Presenter->Popup->Translation() == "Buenos días a todos"; }, 10000));
    // The footer tooltip is saved before the failure so the next pop-up can be compared with it.
    const QString footer = w.Presenter->Popup->lblFooter->toolTip();

    w.Presenter->Popup->btnSpeakTranslation->click();
    // Without the daemon, the reason goes into the pop-up's footer tooltip, and the translation
    // shown stays as it was.
    EXPECT_TRUE(w.Presenter->Popup->lblFooter->toolTip().startsWith("Cannot speak: ")) << w.Presenter->Popup->lblFooter->toolTip().toStdString();
    EXPECT_EQ(w.Presenter->Popup->Translation(), "Buenos días a todos");
    // npos from rfind at position 0 means the status bar does not begin with the message, so the
    // message is only in the pop-up.
    EXPECT_EQ(w.StatusText().rfind("Cannot speak", 0), std::string::npos) << "said in the pop-up";
    // Esc with nothing speaking closes it; the next gesture's pop-up has its footer back.
    QTest::keyClick(&*w.Presenter->Popup, Qt::Key_Escape);
    EXPECT_FALSE(w.Presenter->Popup->isVisible());
    w.Gestures->TranslateGestureText("Good morning to everybody");
    // The new pop-up must show the saved footer again, so the failure text does not carry over
    // between pop-ups.
    EXPECT_EQ(w.Presenter->Popup->lblFooter->toolTip(), footer);
    EXPECT_TRUE(Dialogs.Errors.empty());
}
