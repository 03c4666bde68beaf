// Ends every process of a test's Wayland session once the test is done with it, however the test
// ended: "parlino_session_reaper <VARIABLE=value> <folder>". It writes "ready" on standard output,
// then waits until standard input ends: the test closed it, or the test program is gone (an abort,
// a time-out's kill). Then it ends, SIGTERM first and SIGKILL two seconds later, each process
// whose environment holds VARIABLE=value exactly, until none is left, removes the folder, and
// ends, which closes its standard output: the test reads that as "the session is gone".
//
// Process groups do not reach far enough for this: sway starts the programs of its configuration
// in sessions of their own, and a daemon of the session (wl-copy's server) detaches itself. What
// every one of them keeps is the environment: the session's private runtime folder.
#include "ProcFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool CarriesVariable(pid_t Pid, const std::string& Variable)
{
    const std::string environment = ProcFile(Pid, "environ");
    std::size_t begin = 0;
    while (begin < environment.size()) {
        std::size_t end = environment.find('\0', begin);
        if (end == std::string::npos)
            end = environment.size();
        if (environment.compare(begin, end - begin, Variable) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

std::vector<pid_t> SessionProcesses(const std::string& Variable)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && *end == '\0' && pid != getpid() && CarriesVariable(static_cast<pid_t>(pid), Variable))
            found.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || !std::strchr(argv[1], '=')) {
        std::fprintf(stderr, "usage: parlino_session_reaper VARIABLE=value folder\n");
        return 2;
    }
    const std::string variable = argv[1];
    // Started in a session of its own, nothing of the terminal's reaches it; a signal sent to the
    // test's whole tree must not end it before its work either.
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("ready\n");
    std::fflush(stdout);

    // Nothing is ever written to it; only its end matters.
    for (char byte;;) {
        const ssize_t got = read(0, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool asked = false;
    for (;;) {
        const std::vector<pid_t> left = SessionProcesses(variable);
        if (left.empty())
            break;
        const auto waited = Clock::now() - start;
        if (waited > std::chrono::seconds(20)) {
            std::fprintf(stderr, "parlino_session_reaper: %zu processes of the session would not end\n", left.size());
            return 1;
        }
        // Asked first, so that the compositor takes its sockets along; told after two seconds.
        if (!asked || waited > std::chrono::seconds(2))
            for (const pid_t pid : left)
                kill(pid, asked ? SIGKILL : SIGTERM);
        asked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::error_code ignored;
    std::filesystem::remove_all(argv[2], ignored);
    return 0;
}
