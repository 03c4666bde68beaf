#pragma once

#include "TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A real Wayland session for one test: sway with its headless back end (no screen, no input
// devices, software rendering), XWayland for X11 programs, and the desktop's own tools to act in
// it: wtype for keys, wl-copy for the selection, swaymsg for its windows. Everything runs in a
// private folder with a runtime folder of its own; sway refuses to run as root, so when the test
// runs as root the session and every program started in it run as the user "nobody" (through
// runuser). The session and every program of it end with the object, or with the test program
// however it ends (an abort, a time-out's kill): a reaper process started with the session waits
// for either, then ends whatever still carries the session's runtime folder in its environment.
//
//   TWaylandSession Session("bindsym Ctrl+Alt+e exec parlino --translate-selection\n");
//   if (!Session.Running()) GTEST_SKIP() << Session.Reason();
//   const pid_t pid = Session.Start({"parlino"}, Session.UserFolder("work"));
//   Session.Keys({"-k", "Return"});
class TWaylandSession
{
public:
    // ConfigLines go into the compositor's configuration. Programs is copied into the session's
    // own bin folder, first on its PATH (the user "nobody" may not reach the build folder), with
    // the plugins that lie beside each.
    explicit TWaylandSession(const std::string& ConfigLines = std::string(),
                             const std::vector<std::string>& Programs = {});
    ~TWaylandSession();
    TWaylandSession(const TWaylandSession&) = delete;
    TWaylandSession& operator=(const TWaylandSession&) = delete;

    bool Running() const { return FPid > 0; }
    // Why the session did not start, for the skip message.
    const std::string& Reason() const { return FReason; }

    // A variable of the session as sway hands it to its programs ("WAYLAND_DISPLAY", "DISPLAY");
    // empty when it has none.
    std::string Variable(const std::string& Name) const;
    std::string RuntimeFolder() const { return FTemp.File("runtime"); }
    // The session user's home folder; settings go to its .config.
    std::string Home() const { return FTemp.File("home"); }
    // A folder the session user owns, made on the first call.
    std::string UserFolder(const std::string& Name) const;
    // Writes a file (making its folders) and gives it and them to the session user.
    void WriteUserFile(const std::string& FileName, const std::string& Text) const;

    // Starts a program in the session, as its user, in Folder, with the session's variables
    // (WAYLAND_DISPLAY, DISPLAY of its XWayland, XDG_RUNTIME_DIR, HOME, PATH) and Env
    // ("NAME=value") on top; its output goes to Log when given. Returns its process id, or -1.
    pid_t Start(const std::vector<std::string>& Command, const std::string& Folder,
                const std::vector<std::string>& Env = {}, const std::string& Log = std::string()) const;
    // Runs a program as Start does and waits for it; returns its exit code (-1 when it could
    // not run or did not end within 20 s) and what it wrote to standard output.
    int Run(const std::vector<std::string>& Command, std::string* Output = nullptr) const;
    // Waits up to TimeoutMs for a program started by Start to end: its exit code, or -1 while it
    // still runs, -2 when it ended by a signal.
    static int WaitForExit(pid_t Pid, int TimeoutMs);
    // Ends a program started by Start, and what it started, if it still runs.
    static void Stop(pid_t Pid);

    // Sends keys with wtype (its own arguments: "-M", "ctrl", "-k", "e", "text", ...). A Shift
    // goes first, since the first key after wtype loads its keymap can be lost.
    bool Keys(const std::vector<std::string>& WtypeArguments) const;
    // Sets the primary selection (as selecting with the mouse does) through wl-copy.
    bool SetPrimary(const std::string& Text) const;

    struct TWindow
    {
        std::string Name;  // the title
        std::string Shell; // "xdg_shell" for a Wayland program, "xwayland" for an X11 one
        bool Focused = false;
        bool Fullscreen = false;
    };
    // The windows the compositor shows, from swaymsg -t get_tree.
    std::vector<TWindow> Windows() const;
    // Waits up to TimeoutMs for a window whose title contains Title; true with it in Found.
    bool WaitForWindow(const std::string& Title, TWindow& Found, int TimeoutMs = 60000) const;

private:
    std::vector<std::string> Environment(const std::vector<std::string>& Env) const;
    bool StartReaper();
    void EndSession();
    void GiveToUser(const std::string& Path) const;

    TTempDir FTemp;
    pid_t FPid = -1;
    std::string FReason;
    uid_t FUid = 0;
    gid_t FGid = 0;
    bool FSwitchUser = false;
    // The session's variables as sway hands them to the programs it starts.
    std::vector<std::string> FSessionEnv;
    // The reaper's standard input (closing it ends the session) and output (its end: all gone).
    int FReaperInput = -1;
    int FReaperOutput = -1;
};

// The session of a test program built with the Wayland test main (test files named
// *WaylandTest.cpp): started before the QApplication, which then runs in it as a Wayland
// program. Null while the tests are only listed; not running (see Reason) where sway cannot start.
TWaylandSession* TestWaylandSession();

// Skips the current test, with the reason, when the test program has no Wayland session.
#define SKIP_WITHOUT_WAYLAND_SESSION()                                                                  \
    do {                                                                                                \
        if (!TestWaylandSession() || !TestWaylandSession()->Running())                                  \
            GTEST_SKIP() << (TestWaylandSession() ? TestWaylandSession()->Reason() : std::string("no Wayland session")); \
    } while (false)
