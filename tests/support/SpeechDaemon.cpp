/*
 * TSpeechDaemon runs a private speech-dispatcher for the speech tests. It writes a configuration
 * into FDir, copying the system's espeak-ng module settings and sending libao's sound to the null
 * driver, then forks and execs the daemon on a unix socket inside FDir with a HOME and
 * XDG_RUNTIME_DIR of its own. Once the socket appears within 30 s, SPEECHD_ADDRESS is pointed at
 * it; any failure instead leaves FPid unset and the cause in FReason, and the destructor then does
 * nothing. The destructor clears the variable, sends SIGTERM, and kills after five seconds.
 * WithoutSpeechDaemon points the address at a socket that does not exist.
 */
#include "SpeechDaemon.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* ModuleConfig = "/etc/speech-dispatcher/modules/espeak-ng.conf";

} // namespace

TSpeechDaemon::TSpeechDaemon()
{
    // Both the module settings to copy and the daemon binary must exist, or the tests are skipped
    // with this reason.
    if (!FileExists(ModuleConfig) || access("/usr/bin/speech-dispatcher", X_OK) != 0) {
        FReason = "speech-dispatcher or its espeak-ng module is not installed; speech tests are skipped";
        return;
    }
    for (const char* folder : {"conf", "conf/modules", "home", "log"})
        mkdir(FDir.File(folder).c_str(), 0700);
    WriteFileBytes(FDir.File("conf/speechd.conf"), "LogLevel 1\n"
                                                   "AudioOutputMethod \"libao\"\n"
                                                   "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                                                   "DefaultModule espeak-ng\n"
                                                   "DefaultLanguage \"en\"\n");
    WriteFileBytes(FDir.File("conf/modules/espeak-ng.conf"), ReadFileBytes(ModuleConfig));
    // libao's null driver: the sound goes nowhere, at once.
    WriteFileBytes(FDir.File("home/.libao"), "default_driver=null\n");

    const std::string socket = FDir.File("socket");
    const std::string home = "HOME=" + FDir.File("home");
    const std::string runtime = "XDG_RUNTIME_DIR=" + FDir.Path();
    // Socket, configuration folder, pid file and log folder all lie in FDir, so nothing of the
    // user's session is touched.
    std::vector<std::string> args = {"/usr/bin/speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket",
                                     "-S", socket, "-C", FDir.File("conf"), "-P", FDir.File("pid"),
                                     "-L", FDir.File("log")};
    std::vector<char*> argv;
    // data() needs non-const strings; args must stay alive until execve, which it does as a local
    // of this constructor.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Its own home (for libao's settings) and runtime folder; the environment is made before the
    // fork, since the child of a threaded process may only make async-signal-safe calls.
    std::vector<char*> envp = {const_cast<char*>(home.c_str()), const_cast<char*>(runtime.c_str())};
    // Every other variable is passed on unchanged; skipping the old HOME and XDG_RUNTIME_DIR keeps
    // them from appearing twice beside the new ones.
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind("HOME=", 0) != 0 && std::string(*variable).rfind("XDG_RUNTIME_DIR=", 0) != 0)
            envp.push_back(*variable);
    envp.push_back(nullptr);
    const std::string logFile = FDir.File("log/daemon.out");
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDONLY);
        // O_TRUNC gives each daemon start a fresh output log.
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(devNull, 0);
        dup2(log, 1);
        dup2(log, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) {
        FReason = "cannot start speech-dispatcher (fork failed)";
        return;
    }
    // Slow on a loaded machine; a daemon that never opens its socket skips the tests.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 20 ms and stops early when the daemon has already exited, which also reaps it.
    while (!FileExists(socket) && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            FReason = "speech-dispatcher ended at its start; see its log. Speech tests are skipped";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a time-out the daemon is killed and reaped so no process or zombie is left behind.
    if (!FileExists(socket)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FReason = "speech-dispatcher did not open its socket; speech tests are skipped";
        return;
    }
    FPid = pid;
    // Set only once the socket exists, overwriting any inherited address, so clients in this
    // process reach this daemon.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).c_str(), 1);
}

TSpeechDaemon::~TSpeechDaemon()
{
    if (FPid <= 0)
        return;
    // Cleared first, so nothing started afterwards aims at a daemon that is shutting down.
    unsetenv("SPEECHD_ADDRESS");
    kill(FPid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(FPid, nullptr, WNOHANG) != FPid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void WithoutSpeechDaemon()
{
    // Static, so the folder lasts for the rest of the program; no code here creates "none" in it,
    // so the address leads nowhere.
    static TTempDir empty;
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + empty.File("none")).c_str(), 1);
}
