#include "WaylandSession.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing)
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
    int result;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // The application's connection goes before its compositor does.
    Session.reset();
    return result;
}
