#include "ConfigFile.h"

#include "DefaultConfig.h"
#include "SimpleXml.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string LocalFileName(std::string FileName)
{
    std::replace(FileName.begin(), FileName.end(), '\\', '/');
    return FileName;
}

[[noreturn]] void Fail(const std::string& FileName, int Error)
{
    throw std::runtime_error("Cannot write the configuration file \"" + FileName + "\": " +
                             std::strerror(Error));
}

// Creates a temporary file beside Target that no one else uses; returns its descriptor.
int CreateSibling(const std::string& Target, std::string& TempName)
{
    static std::atomic<unsigned> counter{0};
    // Where the base name begins: behind the last slash, or at 0 for a bare name (npos + 1).
    const std::size_t base = Target.rfind('/') + 1;
    const std::string stem = Target.substr(0, base) + "." + Target.substr(base) + ".new-" +
                             std::to_string(static_cast<long>(getpid())) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempName = stem + std::to_string(counter++);
        const int fd = open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file that writing FileName reaches: FileName itself, or where its chain of links ends,
// also when that end does not exist yet (a write creates it, as it would through the link).
std::string LinkTarget(const std::string& FileName)
{
    std::string path = FileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link{};
        if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return path;
        std::string next(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), next.data(), next.size());
        if (length < 0)
            Fail(FileName, errno);
        next.resize(static_cast<std::size_t>(length));
        // A relative link is read from the folder the link lies in.
        const std::size_t slash = path.rfind('/');
        if (!next.empty() && next[0] != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = next;
    }
    Fail(FileName, ELOOP);
}

// Writes Bytes to a new file beside FileName and renames it over FileName.
void ReplaceFileContents(const std::string& FileName, const std::string& Bytes)
{
    // Writing through a link replaces the file it points to, not the link.
    const std::string target = LinkTarget(FileName);
    // A file the user may not write stays as it is, as it would when written in place.
    if (faccessat(AT_FDCWD, target.c_str(), F_OK, AT_EACCESS) == 0 &&
        faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        Fail(FileName, errno);

    std::string tempName;
    const int fd = CreateSibling(target, tempName);
    if (fd < 0)
        Fail(FileName, errno);

    int error = 0;
    const char* data = Bytes.data();
    std::size_t left = Bytes.size();
    while (left > 0 && error == 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR)
                error = errno;
        } else {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    // The file may hold the keys of services: readable by its owner only, whatever it was before.
    if (error == 0 && fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(tempName.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(tempName.c_str());
        Fail(FileName, error);
    }
}

} // namespace

bool LoadConfig(TSimpleXml& XML, const std::string& FileName)
{
    const std::string name = LocalFileName(FileName);
    struct stat info{};
    if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    try {
        XML.SetFileName(name);
        return true;
    } catch (...) {
        return false;
    }
}

void LoadDefaultConfig(TSimpleXml& XML)
{
    XML.LoadFromString(DefaultConfigText);
}

void SaveConfig(TSimpleXml& XML, const std::string& FileName)
{
    ReplaceFileContents(LocalFileName(FileName), XML.SaveToString());
}
