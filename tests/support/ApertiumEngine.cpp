/*
 * Runs apertium-apy as a child server for tests. The constructor makes a temporary folder. Start
 * links the system mode files of the packaged pairs into that folder, picks a loopback port, and
 * hands the command to TServerProcess with a readiness check that asks for the pair list over
 * HTTP. Stop and Kill end the process with SIGTERM or SIGKILL. The folder and the port outlive
 * both, so Start can run again on the same port. The destructor stops the server before removing
 * the folder.
 */
#include "ApertiumEngine.h"

#include "TempDir.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const SystemModes = "/usr/share/apertium/modes";
// The pairs of apertium-eng-spa, apertium-eng-cat, apertium-fr-es and apertium-es-pt.
const char* const PackagedPairs[] = {"eng-spa", "spa-eng", "eng-cat", "cat-eng", "fr-es", "es-fr", "es-pt", "pt-es"};
// Passed to TServerProcess::Start as the number of seconds Start waits for the engine to answer.
constexpr int StartSeconds = 60;

// Searches PATH the way a shell does, falling back to /usr/bin:/bin when PATH is unset. An empty
// entry means the current folder, so "/opt/bin::/usr/bin" checks /opt/bin, ".", then /usr/bin.
// Returns empty when no executable is found.
std::string EngineProgram()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= lets a trailing colon yield one last empty entry. For "a:", start becomes 2, which
    // equals the size, and "." is tried.
    while (start <= folders.size()) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/apertium-apy";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::string();
}

// Binds to port 0 so the kernel picks a free loopback port, reads the port back, and closes the
// socket. Gives 0 if bind or getsockname fails.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Whether an HTTP request for the pair list gets an answer on Port.
bool Answers(int Port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A 2-second receive timeout keeps a stalled server from hanging the readiness poll.
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    bool answered = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const char request[] = "GET /listPairs HTTP/1.0\r\n\r\n";
        char head[16] = {};
        // sizeof request - 1 leaves out the terminating zero. MSG_NOSIGNAL avoids SIGPIPE if the
        // peer has closed. At most 15 bytes are read into the zeroed buffer, and only the first 12
        // are compared with the status line.
        answered = send(fd, request, sizeof request - 1, MSG_NOSIGNAL) > 0 &&
                   recv(fd, head, sizeof head - 1, MSG_WAITALL) > 0 && std::strncmp(head, "HTTP/1.1 200", 12) == 0;
    }
    close(fd);
    return answered;
}

} // namespace

TApertiumEngine::TApertiumEngine()
{
    char folder[] = "/tmp/parlino-apertium-XXXXXX";
    // mkdtemp fills in the XXXXXX part. On failure FFolder stays empty.
    if (mkdtemp(folder))
        FFolder = folder;
}

TApertiumEngine::~TApertiumEngine()
{
    Stop();
    std::error_code ignored;
    // The error_code overload keeps removal from throwing inside the destructor.
    if (!FFolder.empty())
        std::filesystem::remove_all(FFolder, ignored);
}

bool TApertiumEngine::Installed()
{
    return !EngineProgram().empty() && std::filesystem::is_directory(SystemModes);
}

bool TApertiumEngine::Start(std::string& Error)
{
    const std::string program = EngineProgram();
    if (program.empty()) {
        Error = "apertium-apy is not installed";
        return false;
    }
    // The modes folder is made once and kept for a restart.
    const std::string modes = FFolder + "/modes";
    std::error_code failed;
    // Built only when the modes folder does not exist yet. Errors go into failed and are not
    // checked.
    if (!std::filesystem::is_directory(modes)) {
        std::filesystem::create_directories(modes, failed);
        for (const auto& entry : std::filesystem::directory_iterator(SystemModes, failed)) {
            const std::string name = entry.path().filename().string();
            // A pair must be followed by "." or "_", so "eng-cat" does not take a name where more
            // letters follow, such as "eng-catx.mode".
            for (const char* pair : PackagedPairs)
                if (name.rfind(std::string(pair) + ".", 0) == 0 || name.rfind(std::string(pair) + "_", 0) == 0)
                    std::filesystem::create_symlink(entry.path(), modes + "/" + name, failed);
        }
    }
    // A restart takes the port it had, so that a window set up for it reaches it again.
    if (FPort == 0)
        FPort = FreePort();
    const std::string port = std::to_string(FPort);
    const std::string log = FFolder + "/engine.log";
    // The engine's output goes to engine.log. The lambdas capture this and read FPort and the log
    // when TServerProcess calls them.
    return FServer.Start(program, {"apertium-apy", "-p", port, modes}, log, [this] { return Answers(FPort); },
                         StartSeconds, [this] { return Log(); }, Error);
}

void TApertiumEngine::Stop()
{
    FServer.End(SIGTERM);
}

void TApertiumEngine::Kill()
{
    FServer.End(SIGKILL);
}

std::string TApertiumEngine::Url(const std::string& Path) const
{
    return "http://127.0.0.1:" + std::to_string(FPort) + Path;
}

std::string TApertiumEngine::Log() const
{
    // Empty when there is no folder or the engine has written no log yet.
    return FFolder.empty() || !FileExists(FFolder + "/engine.log") ? std::string() : ReadFileBytes(FFolder + "/engine.log");
}
