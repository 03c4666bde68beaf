/*
 * Keeps the XDG autostart entry file: FileName puts it under ConfigHome, Exists tests it with
 * stat, Write replaces it atomically and Remove deletes it. Write gets its text from
 * DesktopEntryText, whose Exec line comes from ExecValue. ExecValue escapes the path twice: first
 * with the launcher's argument quoting, then with the string-value escapes that a reader undoes
 * first. Every failure becomes a runtime_error through WriteError, with the strerror text of the
 * errno it got.
 */
#include "StartupEntry.h"

#include "XdgFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const EntryFileName = "parlino.desktop";

std::string AutostartFolder()
{
    return ConfigHome() + "/autostart";
}

std::runtime_error WriteError(const std::string& What, const std::string& Path, int Error)
{
    return std::runtime_error("Cannot " + What + " the start-up entry '" + Path + "': " + std::strerror(Error));
}

bool NeedsQuoting(const std::string& Path)
{
    // The reserved characters of the Exec key, and control characters.
    static const char Reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    for (unsigned char C : Path)
        if (C < 0x20 || C == 0x7F || std::strchr(Reserved, C))
            return true;
    // No reserved character was found. An empty path is still quoted, so the Exec key keeps an
    // empty argument "" in place of nothing.
    return Path.empty();
}

} // namespace

std::string TStartupEntry::FileName()
{
    return AutostartFolder() + "/" + EntryFileName;
}

bool TStartupEntry::Exists() const
{
    struct stat Info;
    return stat(FileName().c_str(), &Info) == 0;
}

// Example: the path /a\b needs quoting. The first pass gives "/a\\b", and the second doubles each
// backslash again, giving "/a\\\\b". A path 50% gives 50%%, quoted or not.
std::string TStartupEntry::ExecValue(const std::string& ProgramPath)
{
    // First the quoting of the launcher's argument list: inside double quotes, " ` $ and \ take
    // a backslash. A percent sign is a field code anywhere and is doubled.
    std::string Argument;
    const bool Quote = NeedsQuoting(ProgramPath);
    if (Quote)
        Argument += '"';
    for (char C : ProgramPath) {
        if (Quote && (C == '"' || C == '`' || C == '$' || C == '\\'))
            Argument += '\\';
        if (C == '%')
            Argument += '%';
        Argument += C;
    }
    if (Quote)
        Argument += '"';

    // Then the escapes of a string value, which a reader undoes first.
    std::string Value;
    for (char C : Argument) {
        switch (C) {
        case '\\': Value += "\\\\"; break;
        case '\n': Value += "\\n"; break;
        case '\t': Value += "\\t"; break;
        case '\r': Value += "\\r"; break;
        default: Value += C; break;
        }
    }
    return Value;
}

std::string TStartupEntry::DesktopEntryText(const std::string& ProgramPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Parlino\n"
           "Exec=" + ExecValue(ProgramPath) + " " + OwnFolderOption + "\n"
           "Terminal=false\n";
}

void TStartupEntry::Write(const std::string& ProgramPath)
{
    const std::string Folder = AutostartFolder();
    const std::string Target = FileName();
    // A nonzero result is taken as an errno value for strerror.
    if (const int Error = MakePrivateFolders(Folder))
        throw WriteError("write", Folder, Error);

    // Written beside the target and renamed over it, so that a failed write leaves the old entry.
    std::string Temporary = Target + ".XXXXXX";
    // mkstemp fills in the XXXXXX of Temporary in place and creates the file with mode 0600. The
    // fchmod below widens it to 0644.
    const int Fd = mkstemp(Temporary.data());
    if (Fd < 0)
        throw WriteError("write", Target, errno);
    const std::string Text = DesktopEntryText(ProgramPath);
    std::size_t Done = 0;
    int Error = 0;
    while (Done < Text.size()) {
        // A short write only advances Done, and the loop writes the rest.
        const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
        if (N < 0) {
            if (errno == EINTR)
                continue;
            Error = errno;
            break;
        }
        Done += static_cast<std::size_t>(N);
    }
    if (!Error && fchmod(Fd, 0644) != 0)
        Error = errno;
    // The data is synced before the rename, so the target never names a file whose content is not
    // yet on disk.
    if (!Error && fsync(Fd) != 0)
        Error = errno;
    // The descriptor is closed on every path. A close error counts only when nothing failed before
    // it.
    if (::close(Fd) != 0 && !Error)
        Error = errno;
    if (!Error && std::rename(Temporary.c_str(), Target.c_str()) != 0)
        Error = errno;
    if (Error) {
        ::unlink(Temporary.c_str());
        throw WriteError("write", Target, Error);
    }
}

void TStartupEntry::Remove()
{
    const std::string Target = FileName();
    // A missing file (ENOENT) already means no entry, so it is no error.
    if (::unlink(Target.c_str()) != 0 && errno != ENOENT)
        throw WriteError("remove", Target, errno);
}
