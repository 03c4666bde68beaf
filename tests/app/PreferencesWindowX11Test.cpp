/*
 * Runs the program's real main window on the private X server through TAppFixture, with the
 * settings file written before Start and a loopback server answering the service at "/t" with one
 * fixed translation. Each test opens Preferences with a real Ctrl+comma after Focus has put the
 * keyboard in the input field. It then works the dialog with XTest keys, clicks or direct calls
 * and checks what reached the rest of the program: grabs seen through Free, requests on the
 * loopback server, the pop-up, the status line and the settings file. Order matters: a key is
 * recorded only once its field has focus, and a key meant for another program is pressed only
 * after the main window is hidden and the X focus moved to the root window.
 */
#include "AppFixture.h"

#include "EventWait.h"
#include "KeyRecorder.h"
#include "LoopService.h"
#include "PreferencesCommand.h"
#include "ResultPopup.h"
#include "XKeyHolder.h"
#include "XServer.h"
#include "frmPreferences.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// The Preferences window as the real main window opens it, on a private X server: keys and clicks
// go through XTest, and the program's grabs are seen from a second X connection (TXKeyHolder).

namespace {

// The modifiers of every global key these tests look at with Free or hold with TXKeyHolder.
constexpr std::uint16_t CtrlAlt = TXKeyHolder::Control | TXKeyHolder::Alt;

class PreferencesWindowX11Test : public TAppFixture
{
protected:
    // The service answer is set once here, so every test that translates gets the same page back
    // from "/t".
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        TAppFixture::SetUp();
        X = TestXServer();
        WriteFileBytes("config.xml", LoopConfig(Server.Url("/t")));
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Good morning")));
    }

    // Null before Start, when there is no Window, and also before the first opening, when
    // Preferences is still null, so it can be polled before the dialog exists.
    TfrmPreferences* Form() const
    {
        return Window && Window->Preferences ? Window->Preferences->Form() : nullptr;
    }

    // Waits up to 5000 ms for the dialog to exist and show; false means the key or click opened
    // nothing.
    bool PreferencesShown() const
    {
        return RunEventsUntil([this] { return Form() && Form()->isVisible(); }, 5000);
    }

    // Shows the window with the keyboard in its input field, as a user who has clicked into it.
    void Focus(TfrmMain& W)
    {
        W.ShowWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        // Activation arrives later as an X event, so focus is waited for below; a key pressed
        // before then could reach another window.
        W.activateWindow();
        W.memText->setFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return W.memText->hasFocus(); }, 5000));
    }

    // True when no X client holds a grab on Keysym with Ctrl+Alt; letters are passed as characters
    // because Latin letter keysyms equal their character codes.
    bool Free(std::uint32_t Keysym) const { return TXKeyHolder::Free(X->Display(), Keysym, CtrlAlt); }

    // Assigned in SetUp before any test body runs.
    TXServer* X = nullptr;
    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(PreferencesWindowX11Test, OpensFromCtrlCommaAndFromTheTrayMenuMadeAtTheFirstOpening)
{
    Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    TfrmMain& w = Start();
    // Preferences is made on the first opening only, so it is still null here.
    EXPECT_EQ(w.Preferences, nullptr) << "nothing of Preferences is made at start";

    ASSERT_NO_FATAL_FAILURE(Focus(w));
    ASSERT_TRUE(X->Key("ctrl+comma"));
    ASSERT_TRUE(PreferencesShown());
    TfrmPreferences* first = Form();
    // Row 0 is Translate Selection's key, shown with its default.
    EXPECT_EQ(first->KeyRows[0].Field->Key().toStdString(), "Ctrl+Alt+E");
    EXPECT_TRUE(first->btnClearHistory->isEnabled()) << "the history kept across runs can be cleared";
    first->btnCancel->click();
    ASSERT_FALSE(first->isVisible());

    // From the tray menu, as a click on its entry, with the main window put away.
    w.actHide->trigger();
    // The menu is shown and its entry clicked with the real pointer, so the opening goes through
    // the menu's own handling rather than a direct trigger.
    w.PopupMenu1->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.PopupMenu1));
    const QPoint entry = w.PopupMenu1->mapToGlobal(w.PopupMenu1->actionGeometry(w.actPreferences).center());
    ASSERT_TRUE(X->MovePointer(entry.x(), entry.y()));
    // The click is pressed only once the entry is highlighted under the pointer; before that a
    // click could land on no entry.
    ASSERT_TRUE(RunEventsUntil([&] { return w.PopupMenu1->activeAction() == w.actPreferences; }, 5000));
    ASSERT_TRUE(X->Click(1));
    ASSERT_TRUE(PreferencesShown());
    EXPECT_EQ(Form(), first) << "the window is made once and kept";
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PreferencesWindowX11Test, ARecordedSelectionKeyIsGrabbedAndRunsTheSelectionAtOnce)
{
    Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    TfrmMain& w = Start();
    // Ctrl+Alt+E is held by the program and Ctrl+Alt+G by nobody, so the changes checked after OK
    // come from OK.
    ASSERT_FALSE(Free('e'));
    ASSERT_TRUE(Free('g'));
    ASSERT_NO_FATAL_FAILURE(Focus(w));
    ASSERT_TRUE(X->Key("ctrl+comma"));
    ASSERT_TRUE(PreferencesShown());

    TfrmPreferences& f = *Form();
    f.activateWindow();
    f.KeyRows[0].Field->setFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return f.KeyRows[0].Field->hasFocus(); }, 5000));
    // One of the window's own keys is refused, not run.
    ASSERT_TRUE(X->Key("ctrl+alt+t"));
    // Ctrl+Alt+T belongs to one of the main window's actions, so recording refuses it with this
    // line.
    const std::string refused = "Ctrl+Alt+T is Show Translate window's key.";
    EXPECT_TRUE(RunEventsUntil([&] { return f.lblKeyProblem->text().toStdString() == refused; }, 3000))
        << f.lblKeyProblem->text().toStdString();
    ASSERT_TRUE(X->Key("ctrl+alt+g"));
    ASSERT_TRUE(RunEventsUntil([&] { return f.KeyRows[0].Field->Key().toStdString() == "Ctrl+Alt+G"; }, 3000));
    // An accepted key clears the refusal shown before it.
    EXPECT_TRUE(f.lblKeyProblem->text().isEmpty());
    f.btnOK->click();

    EXPECT_FALSE(Free('g')) << "the new key is the program's at once";
    EXPECT_TRUE(Free('e')) << "and the old one given back";
    EXPECT_EQ(w.actTranslateSelection->shortcut().toString().toStdString(), "Ctrl+Alt+G");

    // Pressed in another program: the selection's translation in the pop-up.
    w.actHide->trigger();
    // Lets the hide take effect before the X focus moves to the root window, so only the program's
    // grab can receive the next key.
    QCoreApplication::processEvents();
    TXKeyHolder::FocusRoot(X->Display());
    ASSERT_TRUE(X->SetPrimary("Guten Morgen"));
    ASSERT_TRUE(X->Key("ctrl+alt+g"));
    ASSERT_TRUE(RunEventsUntil([&] { return Server.RequestCount() == 1; }, 10000));
    // The primary selection is sent with its space encoded as %20.
    EXPECT_NE(Server.Requests()[0].Target.find("q=Guten%20Morgen"), std::string::npos) << Server.Requests()[0].Target;
    // The pop-up is made lazily, so Made is checked before it is touched.
    EXPECT_TRUE(RunEventsUntil([&] { return w.Presenter->Popup.Made() && w.Presenter->Popup->isVisible(); }, 10000));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PreferencesWindowX11Test, WhereResultsGoIsFollowedFromTheNextGesture)
{
    Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    TfrmMain& w = Start();
    ASSERT_NO_FATAL_FAILURE(Focus(w));
    ASSERT_TRUE(X->Key("ctrl+comma"));
    ASSERT_TRUE(PreferencesShown());
    TfrmPreferences& f = *Form();
    // The popup choice is the default when the file does not name one.
    ASSERT_TRUE(f.rbResultInPopup->isChecked());
    // By the keyboard alone: the window opens on the choice, an arrow changes it, Enter is OK.
    f.activateWindow();
    // Relies on the dialog putting its first focus on the checked result choice.
    ASSERT_TRUE(RunEventsUntil([&] { return f.rbResultInPopup->hasFocus(); }, 5000));
    // Down moves the check inside the radio group to the window choice.
    ASSERT_TRUE(X->Key("Down"));
    ASSERT_TRUE(RunEventsUntil([&] { return f.rbResultInWindow->isChecked(); }, 3000));
    // Return works as OK; the window closing and the next gesture prove it.
    ASSERT_TRUE(X->Key("Return"));
    ASSERT_TRUE(RunEventsUntil([&] { return !f.isVisible(); }, 3000));

    w.actHide->trigger();
    QCoreApplication::processEvents();
    TXKeyHolder::FocusRoot(X->Display());
    ASSERT_TRUE(X->SetPrimary("Guten Morgen"));
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    ASSERT_TRUE(RunEventsUntil([&] { return Server.RequestCount() == 1; }, 10000));
    // With the window choice the result shows the main window, its input field holding the
    // selection's text.
    EXPECT_TRUE(RunEventsUntil([&] { return w.isVisible(); }, 10000)) << "the result goes to the window now";
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "Guten Morgen");
    EXPECT_FALSE(w.Presenter->Popup.Made() && w.Presenter->Popup->isVisible());
}

TEST_F(PreferencesWindowX11Test, AKeyTakenByAnotherProgramBeforeOKIsSaidInTheStatusLine)
{
    Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    TfrmMain& w = Start();
    ASSERT_NO_FATAL_FAILURE(Focus(w));
    ASSERT_TRUE(X->Key("ctrl+comma"));
    ASSERT_TRUE(PreferencesShown());
    TfrmPreferences& f = *Form();
    f.activateWindow();
    // Row 1 is Translate Screen Area, whose key by default is Ctrl+Alt+O.
    f.KeyRows[1].Field->setFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return f.KeyRows[1].Field->hasFocus(); }, 5000));
    ASSERT_TRUE(X->Key("ctrl+alt+k"));
    ASSERT_TRUE(RunEventsUntil([&] { return f.KeyRows[1].Field->Key().toStdString() == "Ctrl+Alt+K"; }, 3000));

    // Between the recording and OK another program takes the key.
    TXKeyHolder other(X->Display(), 'k', CtrlAlt);
    ASSERT_TRUE(other.Held());
    f.btnOK->click();
    EXPECT_EQ(w.StatusText(), "Ctrl+Alt+K is taken by another program: Translate Screen Area has no key of its own.");
    EXPECT_TRUE(Free('o')) << "the old key is given back all the same";
    EXPECT_TRUE(Dialogs.Errors.empty()) << "said in the status line, not in a box";
}

TEST_F(PreferencesWindowX11Test, ABadValueInTheFileIsTakenAsItsDefaultAndSaidAtStart)
{
    struct TCase
    {
        const char* Line;
        const char* Said;
    };
    // Each case puts one bad line in the file and gives the status text expected at start.
    const TCase cases[] = {
        {"ResultInPopup=banana", "ResultInPopup \"banana\" is not 0 or 1: 1 is used."},
        {"SpeakSelectionKey=Ctrl+Alt+Nonsense",
         "SpeakSelectionKey \"Ctrl+Alt+Nonsense\" is not a key: Ctrl+Alt+S is used."},
        {"MyLanguage=xx", "MyLanguage \"xx\" is no language code: the system's language is used."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::string file =
            Settings->WriteSettingsFile("Halvark", "Parlino", std::string("[General]\nAskStartup=0\n") + c.Line + "\n");
        // The file's bytes before Start, compared after it.
        const std::string bytes = ReadFileBytes(file);
        TfrmMain& w = Start();
        EXPECT_EQ(w.StatusText(), c.Said);
        // Ctrl+Alt+S is Speak Selection's default, grabbed even when the file's value is bad.
        EXPECT_FALSE(Free('s')) << "every key as the file says, a bad one as its default";
        EXPECT_FALSE(Free('e'));
        EXPECT_EQ(ReadFileBytes(file), bytes) << "the start does not rewrite the file";
        // Ends this case's program and handles its pending events before the next case starts a
        // new one.
        Window.reset();
        QCoreApplication::processEvents();
    }
}
