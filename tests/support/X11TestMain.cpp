#include "BuiltModules.h"
#include "XServer.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<TXServer> Server;

} // namespace

TXServer* TestXServer()
{
    return Server.get();
}

// Tests of desktop gestures run the real widgets on a private X server; where none can start,
// they run on the offscreen platform and each one skips itself with the reason.
int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing)
        Server = std::make_unique<TXServer>();
    if (Server && Server->Running()) {
        setenv("DISPLAY", Server->Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int result;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        ::testing::InitGoogleTest(&argc, argv);
    UseBuiltModules();
        result = RUN_ALL_TESTS();
    }
    // The application's connection goes before its server does.
    Server.reset();
    return result;
}
