#pragma once

#include "ServerProcess.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A real dictd on a free loopback port, started by the test itself: with small databases made
// by dictfmt from text, or with the dictionaries installed on this machine. dictd drops to its
// own user when started as root, so its folder is made readable (the log writable) for it.
class TDictServer
{
public:
    // One database: its name ("fd-eng-deu") and its text in dictfmt's -c5 form, each entry
    // after a line of underscores and a line with its headword:
    //   _____
    //
    //   house
    //   house /hˈaʊs/
    //   Haus <neut>
    struct TDatabase
    {
        std::string Name;
        std::string Source;
    };

    TDictServer();
    ~TDictServer();
    TDictServer(const TDictServer&) = delete;
    TDictServer& operator=(const TDictServer&) = delete;

    // Whether dictd and dictfmt are installed.
    static bool Installed();
    // Whether the FreeDict database is installed on this machine ("fd-eng-deu").
    static bool SystemHas(const std::string& Database);

    // Starts dictd with Databases, and with the machine's own dictionaries too when System is
    // set; waits until it greets. False with Error saying why otherwise.
    bool Start(const std::vector<TDatabase>& Databases, bool System, std::string& Error);
    void Stop();

    int Port() const { return FPort; }
    // dict://127.0.0.1:<port>
    std::string Address() const;
    std::string Log() const;

private:
    std::string FFolder;
    int FPort = 0;
    TServerProcess FServer;
};
