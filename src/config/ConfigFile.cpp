#include "ConfigFile.h"

#include "DefaultConfig.h"
#include "SimpleXml.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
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

std::string SystemReason(int Error)
{
    return std::strerror(Error);
}

[[noreturn]] void Fail(const std::string& FileName, int Error)
{
    throw std::runtime_error("Cannot write the configuration file \"" + FileName + "\": " +
                             SystemReason(Error));
}

// The folder part of a name including its final slash, or empty text for a bare name.
std::string FolderOf(const std::string& FileName)
{
    const std::size_t slash = FileName.rfind('/');
    return slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& FileName)
{
    const std::size_t slash = FileName.rfind('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

// Creates a temporary file beside Target that no one else uses; returns its descriptor.
int CreateSibling(const std::string& Target, std::string& TempName)
{
    static std::atomic<unsigned> counter{0};
    const std::string stem = FolderOf(Target) + "." + BaseNameOf(Target) + ".new-" +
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

void ReplaceFileContents(const std::string& FileName, const std::string& Bytes)
{
    // Writing through a link replaces the file it points to, not the link.
    std::string target = FileName;
    struct stat link{};
    if (lstat(FileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = realpath(FileName.c_str(), nullptr);
        if (!resolved)
            Fail(FileName, errno);
        target = resolved;
        free(resolved);
    }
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
    // The replacement keeps the permissions the user gave the old file.
    struct stat old{};
    if (error == 0 && stat(target.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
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
