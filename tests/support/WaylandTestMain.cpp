#include "TempDir.h"
#include "TestMainSteps.h"
#include "WaylandSession.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TWaylandSession> Session;

} // namespace

TWaylandSession* TestWaylandSession()
{
    return Session.get();
}

// Tests in a Wayland session run the real widgets as a Wayland program of a private sway; where
// it cannot start, they run on the offscreen platform and each one skips itself with the reason.
int main(int argc, char** argv)
{
    if (!OnlyListingTests(argc, argv))
        Session = std::make_unique<TWaylandSession>();
    // This process may run as another user than the session: a runtime folder of its own, and
    // the compositor's socket by its full path.
    TTempDir runtime;
    if (Session && Session->Running()) {
        setenv("WAYLAND_DISPLAY", (Session->RuntimeFolder() + "/" + Session->Variable("WAYLAND_DISPLAY")).c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        unsetenv("DISPLAY");
        // A desktop without a portal: no session bus answers.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const int result = RunTestsWithWidgets(argc, argv);
    // The application's connection goes before its compositor does.
    Session.reset();
    return result;
}
