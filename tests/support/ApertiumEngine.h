#pragma once

#include "ServerProcess.h"

#include <string>
#include <sys/types.h>

// The local Apertium engine (apertium-apy) on a free loopback port, for the tests and benchmarks
// that translate for real. Its modes folder holds only the pairs of the packages that `make deps`
// installs, so a pair of any other package is "not installed" whatever else the machine has.
class TApertiumEngine
{
public:
    TApertiumEngine();
    ~TApertiumEngine();
    TApertiumEngine(const TApertiumEngine&) = delete;
    TApertiumEngine& operator=(const TApertiumEngine&) = delete;

    // Whether apertium-apy can be started at all.
    static bool Installed();

    // Starts the engine and waits until it answers; false with Error saying why otherwise. A
    // restart after Stop or Kill takes the same port.
    bool Start(std::string& Error);
    // Ends the engine and the pipelines it started; nothing when it is not running.
    void Stop();
    // Ends it at once, as a crash would.
    void Kill();
    bool Running() const { return FServer.Running(); }

    int Port() const { return FPort; }
    // http://127.0.0.1:<port><Path>
    std::string Url(const std::string& Path) const;
    // Everything the engine wrote to its output so far.
    std::string Log() const;

private:
    std::string FFolder;
    int FPort = 0;
    TServerProcess FServer;
};
