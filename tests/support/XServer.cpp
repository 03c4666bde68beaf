#include "XServer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Xvfb is up in well under a second; a loaded machine or a sanitizer build may take longer.
constexpr int StartTimeoutMs = 20000;

// The environment of this process with DISPLAY replaced, as execvpe wants it. Built before
// fork, since the child of a threaded process may only make async-signal-safe calls.
struct TChildEnvironment
{
    explicit TChildEnvironment(const std::string& Display)
    {
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0)
                Texts.emplace_back(*e);
        if (!Display.empty())
            Texts.push_back("DISPLAY=" + Display);
        for (auto& t : Texts)
            Pointers.push_back(t.data());
        Pointers.push_back(nullptr);
    }
    std::vector<std::string> Texts;
    std::vector<char*> Pointers;
};

std::vector<char*> ArgumentPointers(std::vector<std::string>& Arguments)
{
    std::vector<char*> pointers;
    for (auto& a : Arguments)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    return pointers;
}

void WriteAll(int Fd, const std::string& Bytes)
{
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = write(Fd, Bytes.data() + done, Bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

TXServer::TXServer()
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        FReason = "no pipe for Xvfb's display number";
        return;
    }
    // Xvfb picks a free display number itself and writes it to the pipe once it accepts clients.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp",
                                     "-screen", "0", "1280x800x24"};
    std::vector<char*> argv = ArgumentPointers(args);
    const pid_t pid = fork();
    if (pid == 0) {
        // A test program that aborts cannot stop its server; the server then goes with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        // Only the pipe's write end goes to Xvfb; the read end closes on exec.
        fcntl(ready[1], F_SETFD, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        FReason = "cannot start Xvfb (fork failed)";
        return;
    }
    std::string number;
    pollfd wait = {ready[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&wait, 1, StartTimeoutMs) > 0) {
        char buffer[32];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FReason = "Xvfb did not start (is the xvfb package installed?); tests that need an X server are skipped";
        return;
    }
    FPid = pid;
    FDisplay = ":" + number.substr(0, number.find('\n'));
}

TXServer::~TXServer()
{
    if (FPid <= 0)
        return;
    // The selection helpers lose their connection with the server and end by themselves.
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
}

int TXServer::Run(const std::vector<std::string>& Command, const std::string& Input, std::string* Output) const
{
    std::vector<std::string> args = Command;
    std::vector<char*> argv = ArgumentPointers(args);
    TChildEnvironment env(FDisplay);
    int in[2], out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0)
        return -1;
    if (Output && pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // A helper that stays in the background (xclip) must not hold the test's output open.
        const int devNull = open("/dev/null", O_RDWR);
        dup2(in[0], 0);
        dup2(Output ? out[1] : devNull, 1);
        dup2(devNull, 2);
        execvpe(argv[0], argv.data(), env.Pointers.data());
        _exit(127);
    }
    close(in[0]);
    if (Output)
        close(out[1]);
    if (pid < 0) {
        close(in[1]);
        if (Output)
            close(out[0]);
        return -1;
    }
    const auto oldPipe = signal(SIGPIPE, SIG_IGN);
    WriteAll(in[1], Input);
    close(in[1]);
    signal(SIGPIPE, oldPipe);
    if (Output) {
        Output->clear();
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                Output->append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TXServer::Xdotool(const std::vector<std::string>& Arguments) const
{
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), Arguments.begin(), Arguments.end());
    return Running() && Run(command) == 0;
}

bool TXServer::SetSelection(const std::string& Selection, const std::string& Text)
{
    // xclip reads the text, then serves it from the background until another owner comes; its
    // first process may end before the background one owns the selection.
    if (!Running() || Run({"xclip", "-selection", Selection, "-i"}, Text) != 0)
        return false;
    for (int i = 0; i < 200; ++i) {
        if (GetSelection(Selection) == Text)
            return true;
        usleep(10000);
    }
    return false;
}

std::string TXServer::GetSelection(const std::string& Selection) const
{
    std::string text;
    if (!Running() || Run({"xclip", "-selection", Selection, "-o"}, std::string(), &text) != 0)
        return std::string();
    return text;
}
