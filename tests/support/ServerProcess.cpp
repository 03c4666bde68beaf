/*
 * Start forks a child that leads a session and process group of its own, is killed when its parent
 * dies, appends its stdout and stderr to OutputFile, and execs Program. The parent polls Ready
 * every 50 ms until Seconds pass, noticing a child that ends first. End signals the whole group
 * through the negative pid, waits about five seconds for the leader, then SIGKILLs the group so
 * that anything it left behind goes too. FPid is -1 whenever no child is owned, which makes
 * further End calls do nothing.
 */
#include "ServerProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

bool TServerProcess::Start(const std::string& Program, const std::vector<std::string>& Arguments,
                           const std::string& OutputFile, const std::function<bool()>& Ready, int Seconds,
                           const std::function<std::string()>& Log, std::string& Error)
{
    // Arguments must not be empty; its first entry is both argv[0] and the name used in Error.
    const std::string& name = Arguments.front();
    // Built before the fork, so the child only redirects and execs; the pointers stay valid
    // because Arguments outlives the exec.
    std::vector<char*> argv;
    for (const std::string& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
        // As session leader the child's pid is also its group id, which End relies on with
        // kill(-group).
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execv(Program.c_str(), argv.data());
        _exit(127);
    }
    if (FPid < 0) {
        Error = "cannot start " + name + ": " + std::strerror(errno);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Ready())
            return true;
        int status = 0;
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            // The child has been reaped here, so clearing FPid keeps End from signalling a group
            // that is gone.
            FPid = -1;
            Error = name + " ended before it answered:\n" + Log();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // End also reaps the child, so a time-out leaves no zombie behind.
    End(SIGTERM);
    Error = name + " did not answer within " + std::to_string(Seconds) + " s:\n" + Log();
    return false;
}

void TServerProcess::End(int Signal)
{
    if (FPid <= 0)
        return;
    const pid_t group = FPid;
    FPid = -1;
    kill(-group, Signal);
    // 100 polls of 50 ms give the group about five seconds to end on Signal.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(group, nullptr, WNOHANG) == group) {
            // Only the leader has been reaped; members of its group may still run and are killed
            // here.
            kill(-group, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-group, SIGKILL);
    waitpid(group, nullptr, 0);
}
