#include "AppFixture.h"

#include "EventWait.h"
#include "KeyRecorder.h"
#include "LoopService.h"
#include "PreferencesCommand.h"
#include "WaylandSession.h"
#include "frmPreferences.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <map>
#include <string>
#include <vector>

// The real main window as a Wayland program of a private sway: Preferences opened by a key from
// the desktop's own key sender (wtype), where no program may take a global key of its own.

namespace {

class PreferencesWaylandTest : public TAppFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_WAYLAND_SESSION();
        TAppFixture::SetUp();
        WriteFileBytes("config.xml", LoopConfig(Server.Url("/t")));
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    }

    TfrmPreferences* Form() const
    {
        return Window && Window->Preferences ? Window->Preferences->Form() : nullptr;
    }

    // Sends keys with wtype as TWaylandSession::Keys does, while this program takes its events:
    // the compositor announces wtype's keyboard first, and a client that is not listening then
    // gets no keyboard for the keys that follow. True once wtype has ended.
    static bool Keys(const std::vector<std::string>& WtypeArguments)
    {
        TWaylandSession& session = *TestWaylandSession();
        std::vector<std::string> command = {"wtype", "-M", "shift", "-m", "shift", "-s", "200"};
        command.insert(command.end(), WtypeArguments.begin(), WtypeArguments.end());
        const pid_t pid = session.Start(command, session.Home());
        if (pid <= 0)
            return false;
        int result = -1;
        RunEventsUntil([&] { return (result = TWaylandSession::WaitForExit(pid, 0)) != -1; }, 20000);
        if (result == -1)
            TWaylandSession::Stop(pid);
        // Qt's own child watcher may reap wtype before we do (-2): what it did is seen in the window.
        return result != -1;
    }

    TLoopbackHttpServer Server;
};

} // namespace

TEST_F(PreferencesWaylandTest, CtrlCommaOpensPreferencesWhoseKeysGroupShowsTheCommandsToBind)
{
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    TWaylandSession& session = *TestWaylandSession();
    TfrmMain& w = Start();
    w.ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The compositor gives a new window the keyboard; the key reaches the program only then.
    TWaylandSession::TWindow listed;
    ASSERT_TRUE(RunEventsUntil([&] { return session.WaitForWindow("Parlino", listed, 100) && listed.Focused; }, 10000));
    w.memText->setFocus();

    ASSERT_TRUE(Keys({"-M", "ctrl", "-k", "comma", "-m", "ctrl"}));
    ASSERT_TRUE(RunEventsUntil([&] { return Form() && Form()->isVisible(); }, 10000)) << "Ctrl+, opened nothing";
    TfrmPreferences* form = Form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    TWaylandSession::TWindow shown;
    ASSERT_TRUE(RunEventsUntil([&] { return session.WaitForWindow("Parlino Preferences", shown, 100); }, 10000));
    EXPECT_EQ(shown.Shell, "xdg_shell");

    // No field records a key: there is nothing to grab it with.
    EXPECT_TRUE(form->KeyRows.empty());
    EXPECT_TRUE(form->findChildren<TKeyRecorder*>().isEmpty());
    ASSERT_NE(form->lblDesktopKeys, nullptr);
    EXPECT_TRUE(form->lblDesktopKeys->isVisible());
    EXPECT_NE(form->lblDesktopKeys->text().indexOf(QStringLiteral("the desktop sets the keys")), -1);
    std::map<std::string, std::string> commands;
    for (QLineEdit* field : form->findChildren<QLineEdit*>())
        if (field->accessibleName().startsWith(QStringLiteral("Command for "))) {
            EXPECT_TRUE(field->isReadOnly());
            EXPECT_TRUE(field->isVisible());
            commands[field->accessibleName().toStdString()] = field->text().toStdString();
        }
    EXPECT_EQ(commands["Command for Translate Selection"], "parlino --translate-selection");
    EXPECT_EQ(commands["Command for Translate Screen Area"], "parlino --translate-screen");
}
