#include "AppFixture.h"

#include "DictFixtures.h"
#include "DictServer.h"
#include "EventWait.h"
#include "LoopService.h"
#include "ResultPopup.h"
#include "WindowDictionary.h"
#include "XKeyHolder.h"
#include "XServer.h"

#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

// The selection key on a word, on a private X server: the pop-up shows the translation and the
// dictionary's entries below it, from a real dictd started by the test.

namespace {

class DictionaryPopupX11Test : public TAppFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        TAppFixture::SetUp();
        if (!TDictServer::Installed())
            GTEST_SKIP() << "dictd is not installed (make deps)";
        X = TestXServer();
        std::string error;
        ASSERT_TRUE(Dictd.Start({{"fd-eng-deu", EnglishGermanFixture}}, false, error)) << error;
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Haus")));
        WriteFileBytes("config.xml", ConfigWithDictionary(Server.Url("/t"), Dictd.Address()));
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    }

    TfrmMain& StartAway()
    {
        TfrmMain& w = Start();
        w.show();
        w.actHide->trigger();
        QCoreApplication::processEvents();
        X->MovePointer(300, 200);
        TXKeyHolder::FocusRoot(X->Display());
        return w;
    }

    // Presses the key on Selection; waits for the translation and any look-up beside it.
    bool PressKeyOn(TfrmMain& W, const std::string& Selection)
    {
        return X->SetPrimary(Selection) && X->Key("ctrl+alt+e") &&
               RunEventsUntil([&] {
                   return W.Presenter->Shown() && !W.Presenter->Popup->Translation().isEmpty() &&
                          W.Requests.Running() == 0 && W.Dictionary->UnderTranslation.Running() == 0;
               }, 10000);
    }

    TDictServer Dictd;
    TXServer* X = nullptr;
    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(DictionaryPopupX11Test, AWordShowsItsEntriesBelowTheTranslationAndASentenceDoesNot)
{
    TfrmMain& w = StartAway();
    ASSERT_TRUE(PressKeyOn(w, "the house"));
    TResultPopup& popup = *w.Presenter->Popup;
    EXPECT_EQ(popup.Translation().toStdString(), "Haus");
    const int alone = popup.frameGeometry().height();

    ASSERT_TRUE(PressKeyOn(w, "house"));
    ASSERT_TRUE(RunEventsUntil([&] { return popup.Translation().contains("build a house"); }, 10000))
        << popup.Translation().toStdString() << Dictd.Log();
    const QString shown = popup.Translation();
    EXPECT_TRUE(shown.startsWith("Haus\n\nhouse /hˈaʊs/")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("ein Haus bauen"));
    // Grown to hold the entries, still within its limits and on the screen.
    EXPECT_GT(popup.frameGeometry().height(), alone);
    EXPECT_LE(popup.frameGeometry().width(), TResultPopup::MaxWidth);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(popup.frameGeometry()));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(Dialogs.Errors.empty());
}
