/*
 * Runs a private dictd for tests. Start compiles each given database source with dictfmt, and with
 * dictzip where it is installed. It writes a config that allows every client and can include the
 * system database list, then starts dictd on an unused loopback port through TServerProcess; the
 * server counts as ready once it sends its 220 greeting. Run is the fork and exec helper for the
 * tools, and it appends their output to tools.log in the folder. Log joins dictd's captured output
 * with its own log for error reports.
 */
#include "DictServer.h"

#include "LoopbackHttpServer.h"
#include "TempDir.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const DictdProgram = "/usr/sbin/dictd";
const char* const DictfmtProgram = "/usr/bin/dictfmt";
const char* const DictzipProgram = "/usr/bin/dictzip";
const char* const SystemDatabases = "/var/lib/dictd/db.list";
// Passed to TServerProcess::Start as the number of seconds Start waits for the greeting.
constexpr int StartSeconds = 20;

// Whether a DICT server greets (220) on Port.
bool Greets(int Port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Four zeroed bytes with only 3 read, so strcmp sees a terminator after the code.
    char head[4] = {};
    const bool greeted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                         recv(fd, head, 3, MSG_WAITALL) == 3 && std::strcmp(head, "220") == 0;
    close(fd);
    return greeted;
}

// Runs Program with Arguments in Folder, Input on its standard input; its exit code, or -1.
int Run(const std::string& Folder, const std::vector<std::string>& Arguments, const std::string& InputFile)
{
    // The child changes into Folder and exits 126 if it cannot. Standard input comes from
    // InputFile, or from /dev/null when none is given, and both output streams are appended to
    // tools.log in Folder. execv needs a full path in Arguments[0] and exits 127 if it fails. The
    // parent returns -1 when fork or waitpid fails or when the child ends by a signal.
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(Folder.c_str()) != 0)
            _exit(126);
        const int in = InputFile.empty() ? open("/dev/null", O_RDONLY) : open(InputFile.c_str(), O_RDONLY);
        const int out = open("tools.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : Arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TDictServer::TDictServer()
{
    char folder[] = "/tmp/parlino-dictd-XXXXXX";
    if (mkdtemp(folder)) {
        FFolder = folder;
        // dictd reads its databases and writes its log as its own user.
        chmod(folder, 0777);
    }
}

TDictServer::~TDictServer()
{
    Stop();
    std::error_code ignored;
    if (!FFolder.empty())
        std::filesystem::remove_all(FFolder, ignored);
}

bool TDictServer::Installed()
{
    // Both programs must be executable. dictzip is optional.
    return access(DictdProgram, X_OK) == 0 && access(DictfmtProgram, X_OK) == 0;
}

bool TDictServer::SystemHas(const std::string& Database)
{
    // The trailing newline makes the whole name match, so "eng" does not match a line for
    // "eng-deu".
    return FileExists(SystemDatabases) &&
           ReadFileBytes(SystemDatabases).find("database " + Database + "\n") != std::string::npos;
}

bool TDictServer::Start(const std::vector<TDatabase>& Databases, bool System, std::string& Error)
{
    if (!Installed()) {
        Error = "dictd or dictfmt is not installed (make deps)";
        return false;
    }
    // Allows every client. dictd listens only on loopback anyway.
    std::string config = "access {\n allow *\n}\n";
    for (const TDatabase& database : Databases) {
        const std::string source = FFolder + "/" + database.Name + ".txt";
        WriteFileBytes(source, database.Source);
        // The source is fed on standard input. The last argument is the basename that the index
        // path in the config below expects as Name.index.
        if (Run(FFolder, {DictfmtProgram, "--utf8", "-c5", "--allchars", "--without-headword", "--columns", "0", "-s",
                          database.Name, database.Name},
                source) != 0) {
            // tools.log is opened for append, so it holds the output of every earlier run as well.
            Error = "dictfmt failed for " + database.Name + ":\n" + ReadFileBytes(FFolder + "/tools.log");
            return false;
        }
        std::string data = FFolder + "/" + database.Name + ".dict";
        // Compressed as the packaged dictionaries are, where dictzip is there.
        if (access(DictzipProgram, X_OK) == 0 && Run(FFolder, {DictzipProgram, data}, "") == 0)
            data += ".dz";
        config += "database " + database.Name + " {\n data " + data + "\n index " + FFolder + "/" + database.Name +
                  ".index\n}\n";
    }
    if (System)
        config += std::string("include ") + SystemDatabases + "\n";
    const std::string configFile = FFolder + "/dictd.conf";
    WriteFileBytes(configFile, config);
    // Every file in the folder is made readable by dictd's own user.
    for (const auto& entry : std::filesystem::directory_iterator(FFolder))
        chmod(entry.path().c_str(), 0644);

    // A new port is taken on every Start.
    FPort = TLoopbackHttpServer::UnusedPort();
    const std::string port = std::to_string(FPort);
    const std::string log = FFolder + "/dictd.log";
    const std::string pidFile = FFolder + "/dictd.pid";
    // nodetach keeps dictd in the foreground as the child that TServerProcess tracks, and it
    // listens only on 127.0.0.1.
    return FServer.Start(DictdProgram,
                         {"dictd", "-d", "nodetach", "--listen-to", "127.0.0.1", "-p", port, "-c", configFile, "-L", log,
                          "--pid-file", pidFile, "--locale", "C.UTF-8"},
                         FFolder + "/dictd.out", [this] { return Greets(FPort); }, StartSeconds,
                         [this] { return Log(); }, Error);
}

void TDictServer::Stop()
{
    FServer.End(SIGTERM);
}

std::string TDictServer::Address() const
{
    return "dict://127.0.0.1:" + std::to_string(FPort);
}

std::string TDictServer::Log() const
{
    std::string text;
    // dictd's captured standard output comes first, then its own log file.
    for (const char* name : {"/dictd.out", "/dictd.log"})
        if (FileExists(FFolder + name))
            text += ReadFileBytes(FFolder + name);
    return text;
}
