#include "WaylandSession.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// sway is up in well under a second; a loaded machine or a sanitizer build may take longer.
constexpr int StartTimeoutMs = 20000;
constexpr const char* SessionUser = "nobody";
// The variables sway hands to the programs it starts that a program of the session needs.
const char* const SessionVariables[] = {"WAYLAND_DISPLAY=", "DISPLAY=", "SWAYSOCK=", "I3SOCK="};

bool OnPath(const std::string& Program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        std::size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        if (access((folders.substr(begin, end - begin) + "/" + Program).c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

void Sleep(int Ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

// The session's windows below Node, in tree order.
void CollectWindows(const nlohmann::json& Node, std::vector<TWaylandSession::TWindow>& Windows)
{
    if (Node.contains("shell"))
        Windows.push_back({Node["name"].is_string() ? Node["name"].get<std::string>() : std::string(),
                           Node["shell"].get<std::string>(), Node.value("focused", false),
                           Node.value("fullscreen_mode", 0) != 0});
    for (const char* children : {"nodes", "floating_nodes"})
        if (Node.contains(children))
            for (const nlohmann::json& child : Node[children])
                CollectWindows(child, Windows);
}

} // namespace

TWaylandSession::TWaylandSession(const std::string& ConfigLines, const std::vector<std::string>& Programs)
{
    for (const char* program : {"sway", "swaymsg", "wtype", "wl-copy", "Xwayland"})
        if (!OnPath(program)) {
            FReason = std::string(program) + " is not installed (Debian packages sway, wtype, wl-clipboard, "
                                             "xwayland); 'make test' installs them";
            return;
        }
    FSwitchUser = geteuid() == 0;
    if (FSwitchUser) {
        const passwd* user = getpwnam(SessionUser);
        if (!user) {
            FReason = std::string("there is no user \"") + SessionUser + "\" to run sway as (it refuses root)";
            return;
        }
        FUid = user->pw_uid;
        FGid = user->pw_gid;
    } else {
        FUid = getuid();
        FGid = getgid();
    }
    // The session user must reach its folders inside the test's private one.
    chmod(FTemp.Path().c_str(), 0755);
    UserFolder("home");
    UserFolder("bin");
    const std::string runtime = UserFolder("runtime");
    chmod(runtime.c_str(), 0700);
    for (const std::string& program : Programs) {
        const std::string copy = FTemp.File("bin/") + fs::path(program).filename().string();
        std::error_code error;
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing, error);
        if (error) {
            FReason = "cannot copy " + program + ": " + error.message();
            return;
        }
        chmod(copy.c_str(), 0755);
        // The program's plugins (opened at their first use) lie beside it, and go with it.
        for (const auto& entry : fs::directory_iterator(fs::path(program).parent_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("parlino-", 0) == 0 && entry.path().extension() == ".so")
                fs::copy_file(entry.path(), FTemp.File("bin/") + name, fs::copy_options::overwrite_existing, error);
        }
    }
    if (!StartReaper())
        return;
    // XWayland puts its socket there; a machine without any X server may lack the folder.
    if (mkdir("/tmp/.X11-unix", 01777) == 0)
        chmod("/tmp/.X11-unix", 01777);

    // The first program sway starts tells the session's variables.
    const std::string envFile = Home() + "/session.env";
    WriteUserFile(FTemp.File("config"), ConfigLines + "\nexec sh -c 'env > \"" + envFile + ".part\" && mv \"" +
                                            envFile + ".part\" \"" + envFile + "\"'\n");
    FSessionEnv.clear();
    const std::string log = FTemp.File("sway.log");
    FPid = Start({"sway", "-c", FTemp.File("config")}, Home(),
                 {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"}, log);
    if (FPid < 0) {
        FReason = "sway could not be started";
        return;
    }
    for (int waited = 0; !FileExists(envFile); waited += 50) {
        if (waited >= StartTimeoutMs || WaitForExit(FPid, 0) != -1) {
            FReason = "sway did not start: " + ReadFileBytes(log).substr(0, 2000);
            Stop(FPid);
            FPid = -1;
            return;
        }
        Sleep(50);
    }
    const std::string env = ReadFileBytes(envFile);
    std::size_t begin = 0;
    while (begin < env.size()) {
        std::size_t end = env.find('\n', begin);
        if (end == std::string::npos)
            end = env.size();
        const std::string line = env.substr(begin, end - begin);
        for (const char* name : SessionVariables)
            if (line.rfind(name, 0) == 0)
                FSessionEnv.push_back(line);
        begin = end + 1;
    }
}

TWaylandSession::~TWaylandSession()
{
    EndSession();
}

bool TWaylandSession::StartReaper()
{
    // Built before fork: the child of a threaded process may only make async-signal-safe calls.
    std::string marker = "XDG_RUNTIME_DIR=" + RuntimeFolder();
    std::string program = SESSION_REAPER_PROGRAM;
    std::string folder = FTemp.Path();
    char* argv[] = {program.data(), marker.data(), folder.data(), nullptr};
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        FReason = std::string("no pipe for the session's reaper: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        FReason = std::string("no pipe for the session's reaper: ") + std::strerror(errno);
        close(input[0]);
        close(input[1]);
        return false;
    }
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        // Twice forked and in a session of its own, it outlives the test program and stays out
        // of the tree that a time-out's kill walks.
        setsid();
        if (fork() != 0)
            _exit(0);
        dup2(input[0], 0);
        dup2(output[1], 1);
        dup2(null, 2);
        close_range(3, ~0U, 0);
        execv(argv[0], argv);
        _exit(127);
    }
    close(null);
    close(input[0]);
    close(output[1]);
    FReaperInput = input[1];
    FReaperOutput = output[0];
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    std::string ready;
    pollfd watch = {FReaperOutput, POLLIN, 0};
    for (char byte; ready.find('\n') == std::string::npos && poll(&watch, 1, StartTimeoutMs) == 1 &&
                    read(FReaperOutput, &byte, 1) == 1;)
        ready += byte;
    if (ready != "ready\n") {
        FReason = std::string("the session's reaper (") + SESSION_REAPER_PROGRAM + ") did not start";
        EndSession();
        return false;
    }
    return true;
}

void TWaylandSession::EndSession()
{
    // Asked politely first, sway's own process group ends with it; the reaper then ends what
    // left that group and waits for it all to be gone.
    if (FPid > 0)
        Stop(FPid);
    FPid = -1;
    if (FReaperInput >= 0)
        close(FReaperInput);
    FReaperInput = -1;
    if (FReaperOutput >= 0) {
        pollfd watch = {FReaperOutput, POLLIN, 0};
        char rest[64];
        while (poll(&watch, 1, 30000) == 1 && read(FReaperOutput, rest, sizeof rest) > 0) {
        }
        close(FReaperOutput);
    }
    FReaperOutput = -1;
}

std::string TWaylandSession::Variable(const std::string& Name) const
{
    for (const std::string& variable : FSessionEnv)
        if (variable.rfind(Name + "=", 0) == 0)
            return variable.substr(Name.size() + 1);
    return std::string();
}

std::string TWaylandSession::UserFolder(const std::string& Name) const
{
    const std::string folder = FTemp.File(Name);
    mkdir(folder.c_str(), 0755);
    GiveToUser(folder);
    return folder;
}

void TWaylandSession::WriteUserFile(const std::string& FileName, const std::string& Text) const
{
    const fs::path file(FileName);
    fs::create_directories(file.parent_path());
    WriteFileBytes(FileName, Text);
    // The folders made for it, up to the test's private folder.
    for (fs::path part = file; part.string().size() > FTemp.Path().size(); part = part.parent_path())
        GiveToUser(part.string());
}

void TWaylandSession::GiveToUser(const std::string& Path) const
{
    // A failure shows where a program of the session then fails on the file, in its own words.
    if (FSwitchUser)
        [[maybe_unused]] const int ignored = chown(Path.c_str(), FUid, FGid);
}

std::vector<std::string> TWaylandSession::Environment(const std::vector<std::string>& Env) const
{
    std::vector<std::string> env = {"PATH=" + FTemp.File("bin") + ":/usr/local/bin:/usr/bin:/bin",
                                    "HOME=" + Home(),
                                    "XDG_RUNTIME_DIR=" + FTemp.File("runtime"),
                                    "XDG_SESSION_TYPE=wayland",
                                    "XDG_CURRENT_DESKTOP=sway",
                                    "LANG=C.UTF-8"};
    // A sanitizer build checks the programs of the session as it checks the tests, apart from
    // leaks: the suppressions file of the tests may lie where the session user cannot read it.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    if (const char* ubsan = std::getenv("UBSAN_OPTIONS"))
        env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    env.insert(env.end(), FSessionEnv.begin(), FSessionEnv.end());
    env.insert(env.end(), Env.begin(), Env.end());
    return env;
}

pid_t TWaylandSession::Start(const std::vector<std::string>& Command, const std::string& Folder,
                             const std::vector<std::string>& Env, const std::string& Log) const
{
    // Built before fork: the child of a threaded process may only make async-signal-safe calls.
    std::vector<std::string> args;
    if (FSwitchUser)
        args = {"runuser", "-u", SessionUser, "--"};
    args.push_back("env");
    args.push_back("-i");
    for (const std::string& variable : Environment(Env))
        args.push_back(variable);
    args.insert(args.end(), Command.begin(), Command.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int output = open(Log.empty() ? "/dev/null" : Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own, so that Stop reaches what it started; and it goes with a
        // test program that aborts.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(input, 0);
        dup2(output, 1);
        dup2(output, 2);
        if (chdir(Folder.c_str()) != 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(output);
    close(input);
    return pid;
}

int TWaylandSession::Run(const std::vector<std::string>& Command, std::string* Output) const
{
    // A file, not a pipe: wl-copy leaves a server behind that would hold a pipe open.
    const std::string log = FTemp.File("run.out");
    const pid_t pid = Start(Command, FTemp.File("home"), {}, log);
    if (pid < 0)
        return -1;
    const int code = WaitForExit(pid, 20000);
    if (code == -1)
        Stop(pid);
    if (Output)
        *Output = ReadFileBytes(log);
    return code < 0 ? -1 : code;
}

int TWaylandSession::WaitForExit(pid_t Pid, int TimeoutMs)
{
    for (int waited = 0;; waited += 20) {
        int status = 0;
        const pid_t ended = waitpid(Pid, &status, WNOHANG);
        if (ended == Pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        if (ended < 0)
            return -2;
        if (waited >= TimeoutMs)
            return -1;
        Sleep(20);
    }
}

void TWaylandSession::Stop(pid_t Pid)
{
    kill(-Pid, SIGTERM);
    kill(Pid, SIGTERM);
    if (WaitForExit(Pid, 5000) == -1) {
        kill(-Pid, SIGKILL);
        kill(Pid, SIGKILL);
        WaitForExit(Pid, 5000);
    }
}

bool TWaylandSession::Keys(const std::vector<std::string>& WtypeArguments) const
{
    // XWayland takes a moment more to take the new keymap to its X11 programs.
    std::vector<std::string> command = {"wtype", "-M", "shift", "-m", "shift", "-s", "200"};
    command.insert(command.end(), WtypeArguments.begin(), WtypeArguments.end());
    return Run(command) == 0;
}

bool TWaylandSession::SetPrimary(const std::string& Text) const
{
    return Run({"wl-copy", "--primary", Text}) == 0;
}

std::vector<TWaylandSession::TWindow> TWaylandSession::Windows() const
{
    std::string tree;
    std::vector<TWindow> windows;
    if (Run({"swaymsg", "-r", "-t", "get_tree"}, &tree) != 0)
        return windows;
    const nlohmann::json root = nlohmann::json::parse(tree, nullptr, false);
    if (!root.is_discarded())
        CollectWindows(root, windows);
    return windows;
}

bool TWaylandSession::WaitForWindow(const std::string& Title, TWindow& Found, int TimeoutMs) const
{
    for (int waited = 0; waited <= TimeoutMs; waited += 100) {
        for (const TWindow& window : Windows())
            if (window.Name.find(Title) != std::string::npos) {
                Found = window;
                return true;
            }
        Sleep(100);
    }
    return false;
}
