/*
 * Checks the Translate Selection command on a private X server. It covers which text the command
 * sends (the primary selection, else the clipboard, else nothing) and how its global key grab
 * behaves with lock keys on, a held key, a key taken by another client, and a chosen or invalid
 * key setting. SetUp sets ResultInPopup=0 so that results appear in the window. The helpers hide
 * the window, move the pointer to the corner and focus the root window, so a key can reach the app
 * only through its grab. WaitForQuery reads the q= part of the request targets the server
 * recorded.
 */
#include "AppFixture.h"

#include "AppTexts.h"
#include "EventWait.h"
#include "LoopService.h"
#include "ProgressTexts.h"
#include "TrayIcon.h"
#include "XKeyHolder.h"
#include "XServer.h"

#include <QAction>
#include <QPlainTextEdit>

#include <chrono>

// The real window on a private X server: the selection is owned by another client (xclip) and
// the global key is pressed through XTest, as a user selects and presses.

namespace {

// The keysym and modifier mask used to ask the X server whether Ctrl+Alt+E is grabbed.
constexpr std::uint32_t KeysymE = 'e';
constexpr std::uint16_t CtrlAlt = TXKeyHolder::Control | TXKeyHolder::Alt;

class TranslateSelectionX11Test : public TAppFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        TAppFixture::SetUp();
        X = TestXServer();
        WriteFileBytes("config.xml", LoopConfig(Server.Url("/t")));
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Good morning")));
        // These tests are of the window's way; the pop-up's are its own.
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\nResultInPopup=0\n" + ExtraSettings);
    }

    TfrmMain& StartHidden()
    {
        TfrmMain& w = Start();
        w.show();
        HideAndWorkElsewhere(w);
        return w;
    }

    // The user works in another program: a key reaches the window only through its grab.
    void HideAndWorkElsewhere(TfrmMain& W)
    {
        W.actHide->trigger();
        WorkElsewhere();
    }

    void WorkElsewhere()
    {
        QCoreApplication::processEvents();
        X->MovePointer(0, 0);
        TXKeyHolder::FocusRoot(X->Display());
    }

    // Waits for the Count-th request and returns its query, as sent.
    std::string WaitForQuery(std::size_t Count)
    {
        // Count is 1-based: the Count-th request is at index Count - 1 once at least Count have
        // arrived within 10 s.
        const bool arrived = RunEventsUntil([&] { return Server.RequestCount() >= Count; }, 10000);
        if (!arrived)
            return "(no request)";
        const std::string target = Server.Requests()[Count - 1].Target;
        // Returns what follows the first q= still URL-encoded; for example, a target ending in
        // q=Guten%20Morgen gives Guten%20Morgen.
        return target.substr(target.find("q=") + 2);
    }

    std::string ExtraSettings;
    TXServer* X = nullptr;
    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(TranslateSelectionX11Test, TheKeySendsThePrimarySelectionWhateverLockKeysAreOn)
{
    ASSERT_TRUE(X->SetPrimary("Guten Morgen"));
    ASSERT_TRUE(X->SetClipboard("not this"));
    TfrmMain& w = StartHidden();
    EXPECT_TRUE(w.StatusText().empty()) << w.StatusText();
    EXPECT_EQ(w.actTranslateSelection->shortcut().toString(QKeySequence::PortableText).toStdString(), "Ctrl+Alt+E");

    // Each pass turns one lock key on, checks that its modifier bit (the number beside it) is set,
    // presses the key and turns the lock off again; the first pass uses no lock.
    const std::pair<const char*, std::uint16_t> locks[] = {{nullptr, 0}, {"Caps_Lock", 2}, {"Num_Lock", 16}};
    std::size_t sent = 0;
    for (const auto& [lock, lamp] : locks) {
        SCOPED_TRACE(lock ? lock : "no lock key");
        HideAndWorkElsewhere(w);
        if (lock) {
            ASSERT_TRUE(X->Key(lock));
            ASSERT_EQ(TXKeyHolder::ModifierState(X->Display()) & lamp, lamp) << "the lock key is on";
        }
        ASSERT_TRUE(X->Key("ctrl+alt+e"));
        // ++sent makes each pass wait for one more request than the pass before it.
        EXPECT_EQ(WaitForQuery(++sent), "Guten%20Morgen");
        if (lock) {
            ASSERT_TRUE(X->Key(lock));
        }
    }
    // Shown as the translating commands show it, the selection in the input line, translated.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "Guten Morgen");
    EXPECT_TRUE(RunEventsUntil([&] { return w.Requests.FResult == "Good morning"; }, 10000));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(TranslateSelectionX11Test, ASpanishSelectionGoesFromSpanishWhileEnglishToSpanishIsCurrent)
{
    // Replaces the SetUp config with the language-pairs one before Start, so the pair and
    // detection checks below apply.
    WriteFileBytes("config.xml", PairsConfig(Server.Url("/t")));
    ASSERT_TRUE(X->SetPrimary("¿Dónde está la estación?"));
    TfrmMain& w = StartHidden();
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    ASSERT_TRUE(RunEventsUntil([&] { return Server.RequestCount() >= 1; }, 10000));
    const std::string target = Server.Requests()[0].Target;
    EXPECT_NE(target.find("from=spa&to=eng&"), std::string::npos) << target;
    EXPECT_TRUE(RunEventsUntil([&] { return w.StatusText() == "Spanish to English (detected)"; }, 10000))
        << w.StatusText();
    EXPECT_EQ(w.Selection.SelectedPair(), "eng|spa");
}

TEST_F(TranslateSelectionX11Test, AKeyHeldDownTranslatesOnce)
{
    ASSERT_TRUE(X->SetPrimary("Guten Morgen"));
    StartHidden();
    // Held past the keyboard's repeat delay, so that the server repeats it.
    ASSERT_TRUE(X->Xdotool({"keydown", "ctrl+alt+e"}));
    // A predicate that is never true makes RunEventsUntil just run events for the whole 1.2 s.
    RunEventsUntil([] { return false; }, 1200);
    ASSERT_TRUE(X->Xdotool({"keyup", "ctrl+alt+e"}));
    EXPECT_EQ(WaitForQuery(1), "Guten%20Morgen");
    // 300 ms more, so that a late repeat would have time to make a second request before the count
    // is read.
    RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(Server.RequestCount(), 1u);
}

TEST_F(TranslateSelectionX11Test, WithoutAPrimarySelectionTheClipboardIsSent)
{
    // An empty primary selection makes the command fall back to the clipboard.
    ASSERT_TRUE(X->SetPrimary(""));
    ASSERT_TRUE(X->SetClipboard("Hallo"));
    StartHidden();
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    EXPECT_EQ(WaitForQuery(1), "Hallo");
}

TEST_F(TranslateSelectionX11Test, NothingSelectedSendsNothingAndSaysSo)
{
    ASSERT_TRUE(X->SetPrimary(""));
    // A clipboard holding one space counts as nothing selected, just as the empty primary
    // selection does.
    ASSERT_TRUE(X->SetClipboard(" "));
    TfrmMain& w = StartHidden();
    w.memText->setPlainText("typed before");
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    EXPECT_TRUE(RunEventsUntil([&] { return w.StatusText() == NothingSelectedText; }, 10000)) << w.StatusText();
    EXPECT_TRUE(w.isVisible());
    // The text typed earlier is left as it was when there is nothing to send.
    EXPECT_EQ(w.memText->toPlainText().toStdString(), "typed before");
    // No request may reach the server within 200 ms.
    EXPECT_FALSE(Server.WaitForRequests(1, std::chrono::milliseconds(200)));
}

TEST_F(TranslateSelectionX11Test, AKeyHeldByAnotherProgramIsSaidOnceAndTheRestWorks)
{
    // Another X client grabs Ctrl+Alt+E before the window starts, so the window's own grab can't
    // succeed.
    TXKeyHolder other(X->Display(), KeysymE, CtrlAlt);
    ASSERT_TRUE(other.Held());
    ASSERT_TRUE(X->SetPrimary("Guten Morgen"));
    TfrmMain& w = Start();
    w.show();
    WorkElsewhere();

    const std::string said = "Ctrl+Alt+E is taken by another program: Translate Selection has no key of its own.";
    EXPECT_EQ(w.StatusText(), said);
    EXPECT_EQ(w.TrayIcon->Hint().toStdString(), said);
    EXPECT_TRUE(Dialogs.Errors.empty()) << "said in the window, not in a box";
    // With its key taken, the action has no shortcut at all.
    EXPECT_TRUE(w.actTranslateSelection->shortcut().isEmpty());

    // The command itself works from the menu; the other program keeps its key.
    w.actTranslateSelection->trigger();
    EXPECT_EQ(WaitForQuery(1), "Guten%20Morgen");
    ASSERT_TRUE(X->Key("ctrl+alt+e"));
    // The key now belongs to the other client: no second request may arrive within 300 ms.
    EXPECT_FALSE(Server.WaitForRequests(2, std::chrono::milliseconds(300)));
    // German selected while English to German is current: it went the other way, and says so.
    EXPECT_TRUE(RunEventsUntil([&] { return w.StatusText() == "German to English (detected)"; }, 10000))
        << w.StatusText();
}

TEST_F(TranslateSelectionX11Test, TheGrabIsHeldForEveryLockStateAndGoesWithTheWindow)
{
    // The lock bits combined with Ctrl+Alt; all four combinations are checked, because an X grab
    // matches only the exact modifier state.
    const int caps = 2, numLock = 16;
    {
        TfrmMain& w = Start();
        (void)w;
        for (int locks : {0, caps, numLock, caps | numLock})
            EXPECT_FALSE(TXKeyHolder::Free(X->Display(), KeysymE, static_cast<std::uint16_t>(CtrlAlt | locks))) << locks;
        // Destroying the window must release each of the four grabs, which is checked after the
        // block.
        Window.reset();
    }
    // Runs pending events once before the grabs are checked again.
    QCoreApplication::processEvents();
    for (int locks : {0, caps, numLock, caps | numLock})
        EXPECT_TRUE(TXKeyHolder::Free(X->Display(), KeysymE, static_cast<std::uint16_t>(CtrlAlt | locks))) << locks;
}


TEST_F(TranslateSelectionX11Test, TheSettingChoosesTheKeyOrTurnsItOff)
{
    struct Case {
        const char* Stored;
        std::uint32_t Keysym;   // the key grabbed, 0 for none
        std::uint16_t Modifiers;
        const char* Said;
    };
    // A valid other key; an empty value, which grabs nothing; and an unparsable value, which falls
    // back to Ctrl+Alt+E and reports it in the status bar.
    const Case cases[] = {
        {"Ctrl+Shift+F9", 0xffc6, TXKeyHolder::Control | TXKeyHolder::Shift, ""},
        {"", 0, 0, ""},
        // A value that is no key is taken as the default, and said.
        {"Ctrl+Alt+Nonsense", KeysymE, CtrlAlt,
         "TranslateSelectionKey \"Ctrl+Alt+Nonsense\" is not a key: Ctrl+Alt+E is used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        // The settings are rewritten before each Start, so each case's window reads its own value.
        Settings->WriteSettingsFile("Halvark", "Parlino",
                                    std::string("[General]\nAskStartup=0\nTranslateSelectionKey=") + c.Stored + "\n");
        TfrmMain& w = Start();
        EXPECT_EQ(w.StatusText(), c.Said);
        // Unless this case grabs Ctrl+Alt+E itself, that key must be free.
        if (c.Keysym != KeysymE) {
            EXPECT_TRUE(TXKeyHolder::Free(X->Display(), KeysymE, CtrlAlt)) << "the default key stays free";
        }
        // Keysym 0 means the key is turned off, so there is no grab to look for.
        if (c.Keysym) {
            EXPECT_FALSE(TXKeyHolder::Free(X->Display(), c.Keysym, c.Modifiers));
        }
        // Destroys the window, releasing its grab before the next case starts a new one.
        Window.reset();
    }
}
