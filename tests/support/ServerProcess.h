#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A server program a test starts itself: in a process group of its own (ending it ends what it
// started), gone with the test program when that aborts, its output appended to a file.
class TServerProcess
{
public:
    ~TServerProcess() { End(15 /* SIGTERM */); }

    // Starts Program with Arguments (the first being the name it is known by in messages) and
    // waits up to Seconds for Ready. Error says why not, with Log()'s text.
    bool Start(const std::string& Program, const std::vector<std::string>& Arguments, const std::string& OutputFile,
               const std::function<bool()>& Ready, int Seconds, const std::function<std::string()>& Log,
               std::string& Error);
    // Sends Signal to the group; a program that has not ended after a while is killed, and what
    // it left behind in its group goes with it.
    void End(int Signal);
    bool Running() const { return FPid > 0; }

private:
    pid_t FPid = -1;
};
