/*
 * Prepares the per-user working folder and the first config.xml inside it. EnterOwnFolder creates
 * the folder and changes into it. MakeFirstConfig and ConfigWriteName then work relative to that
 * working directory, so the folder must be entered before the config is made. To decide whether
 * the local engine is available, the code first looks for the program on the PATH and only then
 * probes the loopback port.
 */
#include "OwnFolder.h"

#include "AppTexts.h"
#include "ConfigFile.h"
#include "ServiceCommand.h"
#include "SimpleXml.h"
#include "XdgFolders.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where Debian's apertium-apy system service listens, and the Apertium definition sends to.
constexpr int LocalEnginePort = 2737;
constexpr const char* LocalEngineProgram = "apertium-apy";
constexpr const char* LocalEngineService = "Apertium";

// Walks the colon-separated entries of the path. "begin <= size" also visits an empty last entry:
// for "/usr/bin:" it checks "/usr/bin", then skips "" at begin 9 and stops at 10.
bool ProgramOnPath(const std::string& SearchPath, const std::string& Program)
{
    std::string::size_type begin = 0;
    while (begin <= SearchPath.size()) {
        std::string::size_type end = SearchPath.find(':', begin);
        if (end == std::string::npos)
            end = SearchPath.size();
        // An empty entry of PATH is the working directory, which says nothing about the install.
        const std::string folder = SearchPath.substr(begin, end - begin);
        if (!folder.empty() && access((folder + "/" + Program).c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

// Non-blocking TCP connect to 127.0.0.1. The socket is closed on every path after it is made, and
// a failed socket() counts as "nothing there".
bool LoopbackPortAccepts(int Port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A connect that completes at once counts as accepted; any error other than EINPROGRESS counts
    // as refused.
    bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!accepted && errno == EINPROGRESS) {
        // A refused loopback connection answers at once; only a full backlog makes this wait.
        pollfd wait{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // Writable within 1000 ms only means the attempt finished; SO_ERROR of 0 tells it
        // connected, and a timeout (poll returns 0) is false.
        accepted = poll(&wait, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                   error == 0;
    }
    close(fd);
    return accepted;
}

std::string AddServiceHint()
{
    return std::string("Choose a translation service under \"") + AddServiceCaption +
           "\" in the service button's menu.";
}

} // namespace

std::string OwnFolderName()
{
    return DataHome() + "/parlino";
}

void EnterOwnFolder()
{
    const std::string folder = OwnFolderName();
    // MakePrivateFolders returns an errno-style code, as strerror reads it; chdir is tried only
    // after the folders exist.
    int error = MakePrivateFolders(folder);
    if (error == 0 && chdir(folder.c_str()) != 0)
        error = errno;
    if (error != 0)
        throw std::runtime_error("Cannot work in the folder \"" + folder + "\": " + std::strerror(error));
}

bool LocalEngineAvailable(const std::string& SearchPath, int Port)
{
    // The PATH test comes first, so no socket is opened when the program is installed.
    return ProgramOnPath(SearchPath, LocalEngineProgram) || LoopbackPortAccepts(Port);
}

bool LocalEngineAvailable()
{
    // An unset PATH searches nothing, leaving the port probe to decide.
    const char* path = std::getenv("PATH");
    return LocalEngineAvailable(path ? path : "", LocalEnginePort);
}

std::string MakeFirstConfig(const std::function<bool()>& EngineAvailable)
{
    struct stat info{};
    // lstat counts any existing entry, a dangling symlink included, as present, so nothing is
    // overwritten and no hint is given.
    if (lstat(ConfigWriteName, &info) == 0)
        return std::string();
    if (EngineAvailable()) {
        AddReadyService(LocalEngineService);
        return std::string();
    }
    TSimpleXml document;
    LoadDefaultConfig(document);
    SaveConfig(document, ConfigWriteName);
    // Only this fallback, with no engine found, returns the hint.
    return AddServiceHint();
}
