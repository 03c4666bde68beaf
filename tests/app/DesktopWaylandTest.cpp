#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "TempDir.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

// The built program in a real Wayland session (sway, headless), once as a Wayland program and
// once through XWayland, which is what it picks by itself where both are there. Keys come from
// wtype, the selection from wl-copy, as from a user and the other programs of the desktop.

namespace {

struct TPlatform
{
    const char* Name;
    // QT_QPA_PLATFORM for the program; empty leaves the choice to it.
    const char* QtPlatform;
    // How sway lists its window.
    const char* Shell;
};

void PrintTo(const TPlatform& Platform, std::ostream* Out)
{
    *Out << Platform.Name;
}

const TPlatform Platforms[] = {
    {"Native", "wayland", "xdg_shell"},
    {"XWayland", "", "xwayland"},
};

// The README's recipe for a compositor without global shortcuts.
const char* const SwayBinding = "bindsym Ctrl+Alt+e exec parlino --translate-selection\n";

// A session with Parlino's work folder set up; Platform says how Parlino runs in it.
class TDesktopSession : public ::testing::Test
{
protected:
    explicit TDesktopSession(const TPlatform& Platform) : Platform(Platform) {}

    void SetUp() override
    {
        Session = std::make_unique<TWaylandSession>(SwayBinding,
                                                    std::vector<std::string>{PARLINO_PROGRAM, TEXT_FIELD_PROGRAM, TRAY_WATCHER_PROGRAM});
        if (!Session->Running())
            GTEST_SKIP() << Session->Reason();
        TLoopbackHttpServer::KeepRequestsOnLoopback();
        Work = Session->UserFolder("work");
        Session->WriteUserFile(Work + "/config.xml", LoopConfig(Server.Url("/t")));
        // The first-run question has been answered.
        Session->WriteUserFile(Session->Home() + "/.config/Halvark/Parlino.conf", "[General]\nAskStartup=0\n");
    }

    void TearDown() override
    {
        if (Parlino > 0)
            TWaylandSession::Stop(Parlino);
        for (const pid_t pid : Helpers)
            if (pid > 0)
                TWaylandSession::Stop(pid);
        Session.reset();
    }

    // Starts Parlino in the work folder and waits for its window, which must be shown the way
    // the platform shows it.
    void StartParlino(std::vector<std::string> Env = {})
    {
        std::vector<std::string> env = std::move(Env);
        if (Platform.QtPlatform[0] != '\0')
            env.push_back(std::string("QT_QPA_PLATFORM=") + Platform.QtPlatform);
        Parlino = Session->Start({"parlino"}, Work, env, Work + "/parlino.log");
        ASSERT_GT(Parlino, 0);
        TWaylandSession::TWindow window;
        ASSERT_TRUE(Session->WaitForWindow("Parlino", window)) << Log();
        EXPECT_EQ(window.Shell, Platform.Shell);
    }

    // Waits until the window titled Title exactly has the focus.
    bool WaitForFocus(const std::string& Title)
    {
        for (int waited = 0; waited < 10000; waited += 100) {
            for (const TWaylandSession::TWindow& window : Session->Windows())
                if (window.Name == Title && window.Focused)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::string ReadPage() const
    {
        try {
            return ReadFileBytes(Work + "/lastquery1.html");
        } catch (const std::exception&) {
            return std::string();
        }
    }

    std::string WindowList() const
    {
        std::string list;
        for (const TWaylandSession::TWindow& window : Session->Windows())
            list += "\n" + window.Name + " (" + window.Shell + (window.Focused ? ", focused)" : ")");
        return list;
    }

    std::string Log() const { return ReadFileBytes(Work + "/parlino.log"); }

    // Waits for the Count-th request the service got and returns its request line.
    std::string WaitForRequest(std::size_t Count)
    {
        for (int waited = 0; waited < 20000 && Server.RequestCount() < Count; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (Server.RequestCount() < Count)
            return "no request; Parlino said: " + Log();
        return Server.Requests()[Count - 1].RequestLine;
    }

    // Waits until the result page in the work folder holds Text.
    bool WaitForResult(const std::string& Text)
    {
        for (int waited = 0; waited < 20000; waited += 50) {
            // The page is replaced while the answer arrives: missing for a moment is no fault.
            const std::string page = ReadPage();
            if (page.find(Text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Starts a session bus of its own for the programs of the session; returns its address.
    std::string StartSessionBus()
    {
        const std::string busFile = Session->RuntimeFolder() + "/bus";
        const std::string address = "unix:path=" + busFile;
        Helpers.push_back(Session->Start({"dbus-daemon", "--session", "--nofork", "--address=" + address},
                                         Session->Home(), {}, Session->Home() + "/dbus.log"));
        for (int waited = 0; waited < 10000 && !FileExists(busFile); waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(FileExists(busFile)) << ReadFileBytes(Session->Home() + "/dbus.log");
        return address;
    }

    // Waits until the file holds Text.
    static bool WaitForText(const std::string& FileName, const std::string& Text)
    {
        for (int waited = 0; waited < 20000; waited += 50) {
            if (FileExists(FileName) && ReadFileBytes(FileName).find(Text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Whether a window whose title contains Title is listed after Ms milliseconds or sooner gone.
    bool GoneWithin(const std::string& Title, int Ms)
    {
        for (int waited = 0; waited <= Ms; waited += 100) {
            bool listed = false;
            for (const TWaylandSession::TWindow& window : Session->Windows())
                listed = listed || window.Name.find(Title) != std::string::npos;
            if (!listed)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    const TPlatform Platform;
    TLoopbackHttpServer Server;
    // Programs the test started beside Parlino, ended after it.
    std::vector<pid_t> Helpers;
    std::unique_ptr<TWaylandSession> Session;
    std::string Work;
    pid_t Parlino = -1;
};

class DesktopWaylandTest : public TDesktopSession, public ::testing::WithParamInterface<TPlatform>
{
protected:
    DesktopWaylandTest() : TDesktopSession(GetParam()) {}
};

// The desktop portal on a session bus of its own: xdg-desktop-portal with the wlroots back end,
// which takes the picture with grim (and needs PipeWire running), and the GTK one for the
// permission check that the Screenshot portal asks of a back end.
class ScreenPortalWaylandTest : public TDesktopSession
{
protected:
    ScreenPortalWaylandTest() : TDesktopSession(Platforms[0]) {}

    void SetUp() override
    {
        TDesktopSession::SetUp();
        if (IsSkipped())
            return;
        for (const char* program : {"/usr/libexec/xdg-desktop-portal", "/usr/libexec/xdg-desktop-portal-wlr",
                                    "/usr/libexec/xdg-desktop-portal-gtk", "/usr/bin/pipewire", "/usr/bin/grim"})
            if (access(program, X_OK) != 0)
                GTEST_SKIP() << program << " is not installed (Debian packages xdg-desktop-portal-wlr, "
                                           "xdg-desktop-portal-gtk, pipewire, grim); 'make test' installs them";
        Helpers.push_back(Session->Start({"pipewire"}, Session->Home(), {}, Session->Home() + "/pipewire.log"));
        Bus = StartSessionBus();
    }

    void TearDown() override
    {
        TDesktopSession::TearDown();
        // Where the wlroots back end leaves every picture.
        std::remove("/tmp/out.png");
    }

    bool WaitForFullScreenWindow(bool Shown)
    {
        for (int waited = 0; waited < 20000; waited += 100) {
            bool fullScreen = false;
            for (const TWaylandSession::TWindow& window : Session->Windows())
                fullScreen = fullScreen || window.Fullscreen;
            if (fullScreen == Shown)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::string Bus;
};

} // namespace

TEST_P(DesktopWaylandTest, WindowShowsAndTranslatesOnEnter)
{
    Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Guten Morgen")));
    StartParlino();

    // The new window has the focus, with its input line's text selected: typing replaces it.
    ASSERT_TRUE(Session->Keys({"Good morning", "-k", "Return"}));
    EXPECT_EQ(WaitForRequest(1), "GET /t?lp=EN_DE&q=Good%20morning HTTP/1.0");
    EXPECT_TRUE(WaitForResult("Guten Morgen")) << Log();
}

TEST_P(DesktopWaylandTest, ExitAsksAndEndsTheProgram)
{
    StartParlino();
    // Exit (Alt+X) asks first, in a box titled with the program's name alone; Enter takes its
    // default answer, Yes. wtype's own keymap gives X11 programs no Alt, so through XWayland the
    // keys come from XTest, on the keymap the session started with.
    const bool x11 = std::string(Platform.Shell) == "xwayland";
    if (x11)
        ASSERT_EQ(Session->Run({"xdotool", "key", "alt+x"}), 0);
    else
        ASSERT_TRUE(Session->Keys({"-M", "alt", "-k", "x", "-m", "alt"}));
    ASSERT_TRUE(WaitForFocus("Parlino")) << Log() << WindowList();
    if (x11)
        ASSERT_EQ(Session->Run({"xdotool", "key", "Return"}), 0);
    else
        ASSERT_TRUE(Session->Keys({"-k", "Return"}));
    EXPECT_EQ(TWaylandSession::WaitForExit(Parlino, 10000), 0) << Log();
    Parlino = -1;
}

TEST_P(DesktopWaylandTest, BoundKeyTranslatesTheSelectionOfAnotherProgramsWindow)
{
    Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Guten Abend")));
    StartParlino();
    const pid_t other = Session->Start({"parlino_text_field", "Another program", "Some text in another program"}, Work,
                                       {"QT_QPA_PLATFORM=wayland"});
    TWaylandSession::TWindow window;
    ASSERT_TRUE(Session->WaitForWindow("Another program", window));
    ASSERT_TRUE(WaitForFocus("Another program"));

    // Selected in the other program, then the key that the compositor binds to the command.
    ASSERT_TRUE(Session->SetPrimary("Good evening"));
    ASSERT_TRUE(Session->Keys({"-M", "ctrl", "-M", "alt", "-k", "e", "-m", "alt", "-m", "ctrl"}));
    EXPECT_EQ(WaitForRequest(1), "GET /t?lp=EN_DE&q=Good%20evening HTTP/1.0");
    EXPECT_TRUE(WaitForResult("Guten Abend")) << Log();
    // The answer comes in the pop-up. A Wayland program's pop-up is a window of its own, titled
    // with the program's name; XWayland's are unmanaged, beyond what the compositor lists.
    if (std::string(Platform.Shell) == "xdg_shell") {
        EXPECT_TRUE(WaitForFocus("Parlino")) << WindowList();
    }
    TWaylandSession::Stop(other);
}

TEST_P(DesktopWaylandTest, WhereAWatcherRunsTheTrayIconRegistersAndEscHidesTheWindowBehindIt)
{
    const std::string bus = StartSessionBus();
    const std::string items = Session->Home() + "/tray-items";
    Helpers.push_back(Session->Start({"parlino_tray_watcher", items}, Session->Home(),
                                     {"DBUS_SESSION_BUS_ADDRESS=" + bus}, Session->Home() + "/watcher.log"));
    ASSERT_TRUE(WaitForText(items, "ready\n")) << ReadFileBytes(Session->Home() + "/watcher.log");
    StartParlino({"DBUS_SESSION_BUS_ADDRESS=" + bus});
    // The icon is a StatusNotifierItem, registered with the watcher.
    EXPECT_TRUE(WaitForText(items, "\nitem ")) << Log();
    ASSERT_TRUE(Session->Keys({"-k", "Escape"}));
    EXPECT_TRUE(GoneWithin("Parlino", 10000)) << WindowList();
}

TEST_P(DesktopWaylandTest, WithoutATrayEscKeepsTheWindowOnTheDesktop)
{
    StartParlino();
    ASSERT_TRUE(Session->Keys({"-k", "Escape"}));
    EXPECT_FALSE(GoneWithin("Parlino", 1500)) << Log();
}

INSTANTIATE_TEST_SUITE_P(Platforms, DesktopWaylandTest, ::testing::ValuesIn(Platforms),
                         [](const ::testing::TestParamInfo<TPlatform>& Info) { return std::string(Info.param.Name); });

TEST_F(ScreenPortalWaylandTest, TranslateScreenFreezesThePortalsPictureOverTheWholeScreenAndEscCancels)
{
    StartParlino({"DBUS_SESSION_BUS_ADDRESS=" + Bus});
    // The command goes to the running Parlino, which asks the portal for the picture and covers
    // the screen with it for picking the area.
    ASSERT_EQ(Session->Run({"parlino", "--translate-screen"}), 0);
    ASSERT_TRUE(WaitForFullScreenWindow(true)) << Log() << WindowList() << ReadFileBytes(Session->Home() + "/dbus.log");
    ASSERT_TRUE(Session->Keys({"-k", "Escape"}));
    EXPECT_TRUE(WaitForFullScreenWindow(false)) << WindowList();
    EXPECT_EQ(Server.RequestCount(), 0u);
}
