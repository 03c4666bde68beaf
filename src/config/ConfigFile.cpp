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

// Writes all of Bytes to Fd; 0, or the system's reason.
int WriteAll(int Fd, const std::string& Bytes)
{
    const char* data = Bytes.data();
    std::size_t left = Bytes.size();
    while (left > 0) {
        const ssize_t written = write(Fd, data, left);
        if (written < 0) {
            if (errno != EINTR)
                return errno;
        } else {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    return 0;
}

// Fills a file just created, leaves it to its owner alone, makes it durable and closes it; 0, or
// the system's reason (the descriptor is closed either way).
int FillNewFile(int Fd, const std::string& Bytes)
{
    int error = WriteAll(Fd, Bytes);
    // The file may hold the keys of services: readable by its owner only, whatever it was before.
    if (error == 0 && fchmod(Fd, S_IRUSR | S_IWUSR) != 0)
        error = errno;
    if (error == 0 && fsync(Fd) != 0)
        error = errno;
    if (close(Fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The whole content of a file; 0, or the system's reason.
int ReadWholeFile(const std::string& FileName, std::string& Bytes)
{
    const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info{};
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        Bytes.reserve(static_cast<std::size_t>(info.st_size));
    char block[65536];
    int error = 0;
    for (;;) {
        const ssize_t count = read(fd, block, sizeof block);
        if (count > 0)
            Bytes.append(block, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR) {
            error = count < 0 ? errno : 0;
            break;
        }
    }
    close(fd);
    return error;
}

// Reads Bytes into XML; on a fault, says what the reader found and on which line.
bool ParseDocument(TSimpleXml& XML, const std::string& Bytes, std::string& Fault)
{
    try {
        XML.LoadFromString(Bytes);
        return true;
    } catch (const TSimpleXmlInvalid& Error) {
        Fault = Error.what();
        if (Error.Offset() >= 0) {
            // The reader may have gone on over blanks and line ends: the line is that of the last
            // thing it read.
            std::size_t end = std::min(static_cast<std::size_t>(Error.Offset()), Bytes.size());
            while (end > 0 && std::strchr(" \t\r\n", Bytes[end - 1]))
                --end;
            const auto lineEnds = std::count(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n');
            Fault = "line " + std::to_string(lineEnds + 1) + ": " + Fault;
        }
    } catch (const std::exception& Error) {
        Fault = Error.what();
    }
    return false;
}

// The name that keeps the Index-th copy of an unusable FileName: "<FileName>.broken", then
// "<FileName>.broken.1", ...
std::string KeptName(const std::string& FileName, unsigned Index)
{
    return FileName + ".broken" + (Index == 0 ? std::string() : "." + std::to_string(Index));
}

unsigned FirstFreeKeptIndex(const std::string& FileName)
{
    unsigned index = 0;
    struct stat info{};
    while (lstat(KeptName(FileName, index).c_str(), &info) == 0)
        ++index;
    return index;
}

// The name as the user knows it: the working directory's "./" left out.
std::string Shown(const std::string& FileName)
{
    return FileName.compare(0, 2, "./") == 0 ? FileName.substr(2) : FileName;
}

// Before Target (where writing FileName arrives) is replaced: when it is a file that cannot be
// read as a document, its bytes go to a new file under the first free kept name beside FileName,
// never over an earlier copy. Throws, leaving Target alone, when they cannot be kept.
void KeepUnusableFile(const std::string& FileName, const std::string& Target)
{
    struct stat info{};
    if (stat(Target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    std::string bytes;
    int error = ReadWholeFile(Target, bytes);
    if (error == 0) {
        TSimpleXml document;
        std::string fault;
        if (ParseDocument(document, bytes, fault))
            return;
    }
    unsigned index = FirstFreeKeptIndex(FileName);
    while (error == 0) {
        const std::string kept = KeptName(FileName, index);
        const int fd = open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno == EEXIST) {
            ++index;
            continue;
        }
        error = fd < 0 ? errno : FillNewFile(fd, bytes);
        if (error == 0)
            return;
        if (fd >= 0)
            unlink(kept.c_str());
    }
    throw std::runtime_error("Cannot keep the unreadable configuration file \"" + Shown(FileName) + "\" as \"" +
                             Shown(KeptName(FileName, index)) + "\", so it was not replaced: " +
                             std::strerror(error));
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
    KeepUnusableFile(FileName, target);

    std::string tempName;
    const int fd = CreateSibling(target, tempName);
    if (fd < 0)
        Fail(FileName, errno);
    int error = FillNewFile(fd, Bytes);
    if (error == 0 && rename(tempName.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(tempName.c_str());
        Fail(FileName, error);
    }
}

} // namespace

TConfigRead ReadConfig(TSimpleXml& XML, const std::string& FileName)
{
    const std::string name = LocalFileName(FileName);
    TConfigRead read;
    struct stat info{};
    // No file at all (a link to nothing included), or a pipe or device: the built-in document,
    // without a word.
    if (stat(name.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
        return read;
    std::string bytes;
    std::string fault;
    const int error = S_ISDIR(info.st_mode) ? EISDIR : ReadWholeFile(name, bytes);
    if (error == 0 && ParseDocument(XML, bytes, fault)) {
        read.Loaded = true;
        return read;
    }
    read.Problem = "Cannot read \"" + Shown(name) + "\" (" + (error != 0 ? std::strerror(error) : fault) +
                   "): using the built-in services";
    // Only bytes that were read can be kept.
    if (error == 0)
        read.Problem += "; the file will be kept as \"" + Shown(KeptName(name, FirstFreeKeptIndex(name))) + "\"";
    read.Problem += ".";
    return read;
}

void LoadDefaultConfig(TSimpleXml& XML)
{
    XML.LoadFromString(DefaultConfigText);
}

void SaveConfig(TSimpleXml& XML, const std::string& FileName)
{
    ReplaceFileContents(LocalFileName(FileName), XML.SaveToString());
}
