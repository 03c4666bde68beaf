#include "TestMainSteps.h"
#include "XServer.h"

#include <cstdlib>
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
    if (!OnlyListingTests(argc, argv))
        Server = std::make_unique<TXServer>();
    if (Server && Server->Running()) {
        setenv("DISPLAY", Server->Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const int result = RunTestsWithWidgets(argc, argv);
    // The application's connection goes before its server does.
    Server.reset();
    return result;
}
