#include "AppFixture.h"

#include "AppTexts.h"
#include "EventWait.h"
#include "LoopService.h"
#include "Phrasebook.h"
#include "ProgressTexts.h"
#include "ResultPopup.h"
#include "TrayIcon.h"
#include "XKeyHolder.h"
#include "XServer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QToolButton>

// The pop-up at the pointer on a private X server: the selection is owned by another client
// (xclip), the pointer is moved and the key pressed through XTest, as a user selects and presses.

namespace {

class ResultPopupX11Test : public TAppFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        TAppFixture::SetUp();
        X = TestXServer();
        WriteFileBytes("config.xml", LoopConfig(Server.Url("/t")));
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Good &amp; morning")));
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n" + ExtraSettings);
        ASSERT_TRUE(X->SetPrimary("Guten Morgen"));
    }

    // The window is put away and the user works in another program, the pointer at (X, Y).
    TfrmMain& StartAway(int PointerX = 300, int PointerY = 200)
    {
        TfrmMain& w = Start();
        w.show();
        w.actHide->trigger();
        QCoreApplication::processEvents();
        X->MovePointer(PointerX, PointerY);
        TXKeyHolder::FocusRoot(X->Display());
        return w;
    }

    bool PressKeyAndWaitForTheTranslation(TfrmMain& W)
    {
        return X->Key("ctrl+alt+e") &&
               RunEventsUntil([&] { return W.Presenter->Popup->isVisible() && !W.Presenter->Popup->Translation().isEmpty(); }, 10000);
    }

    static TLoopbackResponse Unavailable()
    {
        TLoopbackResponse refused = TLoopbackResponse::Ok("");
        refused.Status = 503;
        refused.Reason = "Service Unavailable";
        return refused;
    }

    std::string ExtraSettings;
    TXServer* X = nullptr;
    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(ResultPopupX11Test, TheKeyShowsTheTranslationAtThePointerAndNotTheWindow)
{
    TfrmMain& w = StartAway(300, 200);
    ASSERT_TRUE(PressKeyAndWaitForTheTranslation(w));
    EXPECT_EQ(w.Presenter->Popup->Translation().toStdString(), "Good & morning") << "plain text, references decoded";
    EXPECT_EQ(w.Presenter->Popup->lblSource->text().toStdString(), "Guten Morgen");
    // The footer names the service and the way the text's language chose; cut to the room the
    // buttons leave, it is whole in its tooltip.
    EXPECT_TRUE(w.Presenter->Popup->lblFooter->toolTip().startsWith(QString::fromUtf8("Loop \u00B7 German to English")))
        << w.Presenter->Popup->lblFooter->toolTip().toStdString();
    EXPECT_LE(w.Presenter->Popup->frameGeometry().width(), TResultPopup::MaxWidth) << "buttons and footer fit its width";
    EXPECT_FALSE(w.isVisible()) << "the main window stays away";
    const QRect at = w.Presenter->Popup->frameGeometry();
    EXPECT_NEAR(at.left(), 300 + PopupPointerGap, 3);
    EXPECT_NEAR(at.top(), 200 + PopupPointerGap, 3);
    // The same request life as the window's: the tray, the history, Look Up and Copy. German
    // selected while English to German is current went the other way, and the status line says so.
    EXPECT_TRUE(RunEventsUntil([&] { return w.StatusText() == "German to English (detected)"; }, 10000))
        << w.StatusText();
    EXPECT_EQ(w.TrayIcon->IconIndex(), 0);
    EXPECT_FALSE(w.TrayIcon->Animated());
    ASSERT_EQ(w.Requests.History().Count(), 1u);
    EXPECT_EQ(w.Requests.History().Entry(0).Query, "Guten Morgen");
    EXPECT_EQ(w.Requests.FResult, "Good &amp; morning");
    EXPECT_TRUE(w.tbLookUp->isEnabled());

    // Copy takes the translation.
    w.Presenter->Popup->btnCopy->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Good & morning");
    // Esc puts it away.
    ASSERT_TRUE(X->Key("Escape"));
    EXPECT_TRUE(RunEventsUntil([&] { return !w.Presenter->Popup->isVisible(); }, 5000));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(ResultPopupX11Test, WhollyOnTheScreenAtEveryCorner)
{
    TfrmMain& w = StartAway();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QPoint corners[] = {screen.topLeft(), screen.topRight(), screen.bottomLeft(), screen.bottomRight()};
    for (const QPoint& corner : corners) {
        SCOPED_TRACE(std::to_string(corner.x()) + "," + std::to_string(corner.y()));
        ASSERT_TRUE(X->MovePointer(corner.x(), corner.y()));
        ASSERT_TRUE(PressKeyAndWaitForTheTranslation(w));
        EXPECT_TRUE(screen.contains(w.Presenter->Popup->frameGeometry())) << "off the screen";
        // One pop-up: the next gesture moves it.
        ASSERT_TRUE(X->Key("Escape"));
        ASSERT_TRUE(RunEventsUntil([&] { return !w.Presenter->Popup->isVisible(); }, 5000));
    }
    const auto popups = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(popups.begin(), popups.end(), [](QWidget* W) { return qobject_cast<TResultPopup*>(W); }), 1);
}

TEST_F(ResultPopupX11Test, AClickOutsideOrASecondGestureReusesOrClosesIt)
{
    TfrmMain& w = StartAway(100, 100);
    ASSERT_TRUE(PressKeyAndWaitForTheTranslation(w));
    TResultPopup* first = &*w.Presenter->Popup;
    // A second gesture while it is up: the same pop-up, new content, at the new pointer.
    Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Good evening")));
    ASSERT_TRUE(X->SetPrimary("Guten Abend"));
    ASSERT_TRUE(X->MovePointer(600, 400));
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    ASSERT_TRUE(RunEventsUntil([&] { return w.Presenter->Popup->Translation() == "Good evening"; }, 10000));
    EXPECT_EQ(&*w.Presenter->Popup, first);
    EXPECT_NEAR(w.Presenter->Popup->frameGeometry().left(), 600 + PopupPointerGap, 3);

    // A click elsewhere puts it away.
    ASSERT_TRUE(X->MovePointer(5, 5));
    ASSERT_TRUE(X->Click(1));
    EXPECT_TRUE(RunEventsUntil([&] { return !w.Presenter->Popup->isVisible(); }, 5000));
}

TEST_F(ResultPopupX11Test, AnErrorShowsInThePopupAndNoBoxOpens)
{
    Server.SetResponse("/t", Unavailable());
    TfrmMain& w = StartAway();
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    ASSERT_TRUE(RunEventsUntil([&] { return w.StatusText() == "Error: 503 Service Unavailable"; }, 10000))
        << w.StatusText();
    EXPECT_TRUE(w.Presenter->Popup->isVisible());
    EXPECT_EQ(w.Presenter->Popup->memTranslation->toPlainText().toStdString(), "503 Service Unavailable");
    EXPECT_FALSE(w.Presenter->Popup->btnCopy->isEnabled());
    EXPECT_TRUE(Dialogs.Errors.empty()) << "no box takes the focus from the user's program";
    EXPECT_EQ(w.TrayIcon->IconIndex(), 4);

    // Nothing selected says so there, and sends nothing.
    ASSERT_TRUE(X->SetPrimary(""));
    ASSERT_TRUE(X->SetClipboard(" "));
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    EXPECT_TRUE(RunEventsUntil([&] { return w.Presenter->Popup->memTranslation->toPlainText() == NothingSelectedText; }, 5000));
    EXPECT_EQ(Server.RequestCount(), 1u);
}

TEST_F(ResultPopupX11Test, OpenInWindowAndReverse)
{
    TfrmMain& w = StartAway();
    ASSERT_TRUE(PressKeyAndWaitForTheTranslation(w));
    // Reverse sends the shown source the other way.
    w.Presenter->Popup->btnReverse->click();
    ASSERT_TRUE(Server.WaitForRequests(2, std::chrono::seconds(10)));
    EXPECT_EQ(Server.Requests()[1].Target, "/t?lp=DE_EN&q=Guten%20Morgen");
    ASSERT_TRUE(RunEventsUntil([&] { return !w.Presenter->Popup->Translation().isEmpty(); }, 10000));
    // Enter opens the window with the source in the input line and the result in the pane.
    ASSERT_TRUE(X->Key("Return"));
    ASSERT_TRUE(RunEventsUntil([&] { return w.isVisible(); }, 5000));
    EXPECT_FALSE(w.Presenter->Popup->isVisible());
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "Guten Morgen");
    EXPECT_EQ(w.Requests.FResult, "Good &amp; morning");
}

class ResultPopupOffX11Test : public ResultPopupX11Test
{
protected:
    void SetUp() override
    {
        ExtraSettings = "ResultInPopup=0\n";
        ResultPopupX11Test::SetUp();
    }
};

TEST_F(ResultPopupOffX11Test, TurnedOffTheWindowShowsTheResultAsBefore)
{
    TfrmMain& w = StartAway();
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    ASSERT_TRUE(RunEventsUntil([&] { return w.StatusText() == "German to English (detected)"; }, 10000))
        << w.StatusText();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "Guten Morgen");
    EXPECT_FALSE(w.Presenter->Popup->isVisible());
}

namespace {

// Another program the user works in, on the test's X server: a text field holding "Guten Morgen
// Welt" with "Morgen" selected (so the primary selection), and the keyboard focus, given
// explicitly since no window manager runs there.
class TTextField
{
public:
    explicit TTextField(TXServer& X) : FX(X)
    {
        QObject::connect(&FProgram, &QProcess::readyReadStandardOutput, [this] {
            while (FProgram.canReadLine())
                FText = QString::fromUtf8(FProgram.readLine()).chopped(1);
        });
        FProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProgram.start(QStringLiteral(TEXT_FIELD_PROGRAM), {Title, QStringLiteral("Guten Morgen Welt"), QStringLiteral("Morgen")});
    }
    ~TTextField()
    {
        FProgram.kill();
        FProgram.waitForFinished(5000);
    }

    // Waits for the field, then gives it the focus; the pointer goes over it, so that a key sent
    // to no window in particular would land there too.
    bool Focus()
    {
        return RunEventsUntil([this] { return !FText.isEmpty(); }, 10000) &&
               FX.Xdotool({"search", "--sync", "--name", Title.toStdString(), "windowfocus", "--sync", "mousemove",
                           "--window", "%1", "20", "10"});
    }
    // The field's text as the program last reported it.
    QString Text() const { return FText; }

    const QString Title = QStringLiteral("Parlino test field");

private:
    TXServer& FX;
    QProcess FProgram;
    QString FText;
};

class ReplaceSelectionX11Test : public ResultPopupX11Test
{
protected:
    void SetUp() override
    {
        ResultPopupX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("morning")));
        ASSERT_TRUE(X->SetClipboard("earlier text"));
        Field = std::make_unique<TTextField>(*X);
    }

    void TearDown() override
    {
        Field.reset();
        ResultPopupX11Test::TearDown();
    }

    TfrmMain& StartInField()
    {
        TfrmMain& w = StartAway();
        EXPECT_TRUE(Field->Focus());
        return w;
    }

    std::unique_ptr<TTextField> Field;
};

} // namespace

TEST_F(ReplaceSelectionX11Test, TheTranslationTakesTheWordsPlaceAndTheClipboardComesBack)
{
    TfrmMain& w = StartInField();
    // The user holds the key down a while after the answer came: the paste waits for the
    // modifiers' release, since Ctrl+Alt+Shift+Insert pastes nothing.
    ASSERT_TRUE(X->Xdotool({"keydown", "ctrl+alt+y"}));
    ASSERT_TRUE(RunEventsUntil([&] { return w.StatusText() == DoneText; }, 10000));
    EXPECT_EQ(Server.Requests()[0].Target, "/t?lp=EN_DE&q=Morgen");
    RunEventsUntil([] { return false; }, 200);
    ASSERT_TRUE(X->Xdotool({"keyup", "y"}));
    ASSERT_TRUE(X->Xdotool({"keyup", "ctrl+alt"}));

    EXPECT_TRUE(RunEventsUntil([&] { return Field->Text() == "Guten morning Welt"; }, 10000)) << Field->Text().toStdString();
    EXPECT_TRUE(RunEventsUntil([] { return QApplication::clipboard()->text() == "earlier text"; }, 5000))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_FALSE(w.Presenter->Popup->isVisible()) << "a paste that worked needs no word";
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(ReplaceSelectionX11Test, TheFocusMovedMeanwhileNothingIsPasted)
{
    TLoopbackResponse held = TLoopbackResponse::StallMidBody(Answer("morning"), Answer("morning").size());
    // The answer ends with the connection, once it is released.
    held.SendContentLength = false;
    Server.SetResponse("/t", held);
    TfrmMain& w = StartInField();
    ASSERT_TRUE(X->Key("ctrl+alt+y"));
    ASSERT_TRUE(RunEventsUntil([&] { return Server.StalledCount() == 1; }, 10000));
    // The keyboard goes to no window in particular; the pointer stays over the field, where a
    // paste sent all the same would land.
    TXKeyHolder::FocusRoot(X->Display());
    Server.ReleaseStalls();

    ASSERT_TRUE(RunEventsUntil([&] { return w.Presenter->Popup->isVisible(); }, 10000));
    EXPECT_EQ(w.Presenter->Popup->memTranslation->toPlainText(), FocusMovedText);
    EXPECT_EQ(QApplication::clipboard()->text(), "morning");
    RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(Field->Text(), "Guten Morgen Welt");
}

TEST_F(ReplaceSelectionX11Test, NothingSelectedOrAFailedRequestPastesNothing)
{
    Server.SetResponse("/t", Unavailable());
    TfrmMain& w = StartInField();
    ASSERT_TRUE(X->Key("ctrl+alt+y"));
    ASSERT_TRUE(RunEventsUntil([&] { return w.Presenter->Popup->isVisible(); }, 10000));
    EXPECT_EQ(w.Presenter->Popup->memTranslation->toPlainText(), "503 Service Unavailable");
    EXPECT_TRUE(Dialogs.Errors.empty());
    ASSERT_TRUE(X->Key("Escape"));
    ASSERT_TRUE(RunEventsUntil([&] { return !w.Presenter->Popup->isVisible(); }, 5000));

    ASSERT_TRUE(X->SetPrimary(""));
    ASSERT_TRUE(Field->Focus());
    ASSERT_TRUE(X->Key("ctrl+alt+y"));
    ASSERT_TRUE(RunEventsUntil([&] { return w.Presenter->Popup->isVisible(); }, 5000));
    EXPECT_EQ(w.Presenter->Popup->memTranslation->toPlainText(), NothingSelectedText);
    EXPECT_EQ(Server.RequestCount(), 1u) << "nothing sent for nothing selected";
    EXPECT_EQ(Field->Text(), "Guten Morgen Welt");
    EXPECT_EQ(QApplication::clipboard()->text(), "earlier text");
}

TEST_F(ResultPopupX11Test, TheStarSavesWhatThePopUpShows)
{
    TfrmMain& w = StartAway();
    ASSERT_TRUE(PressKeyAndWaitForTheTranslation(w));
    TResultPopup& popup = *w.Presenter->Popup;
    EXPECT_FALSE(popup.Saved());
    const QPoint star = popup.btnSave->mapToGlobal(popup.btnSave->rect().center());
    ASSERT_TRUE(X->MovePointer(star.x(), star.y()));
    ASSERT_TRUE(X->Click(1));
    ASSERT_TRUE(RunEventsUntil([&] { return popup.Saved(); }, 5000));
    EXPECT_TRUE(popup.isVisible()) << "saving leaves the pop-up up";
    EXPECT_FALSE(popup.btnSave->isEnabled());
    EXPECT_EQ(popup.lblFooter->toolTip().toStdString(), "Saved to the phrasebook.");
    const std::vector<TPhrasebookEntry> found = TPhrasebook().Search(TEntryKind::Phrasebook, "morgen");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Source, "Guten Morgen");
    EXPECT_EQ(found[0].Translation, "Good & morning") << "the text the user read";
    EXPECT_EQ(found[0].SourceLanguage, w.Presenter->FPopupLanguages.From);
    EXPECT_EQ(found[0].TargetLanguage, w.Presenter->FPopupLanguages.To);
    EXPECT_FALSE(found[0].SourceLanguage.empty());
    EXPECT_EQ(found[0].Service, "Loop");

    // The next translation is not saved yet; Ctrl+S saves it from the keyboard.
    Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Good evening")));
    ASSERT_TRUE(X->SetPrimary("Guten Abend"));
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    ASSERT_TRUE(RunEventsUntil([&] { return popup.Translation() == "Good evening"; }, 10000));
    EXPECT_FALSE(popup.Saved());
    ASSERT_TRUE(X->Key("ctrl+s"));
    ASSERT_TRUE(RunEventsUntil([&] { return popup.Saved(); }, 5000));
    EXPECT_EQ(TPhrasebook().Count(TEntryKind::Phrasebook), 2u);
    EXPECT_TRUE(Dialogs.Errors.empty());
}
