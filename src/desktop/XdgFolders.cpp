/*
 * Resolves the user's XDG config and data base folders from the environment, falling back to the
 * home folder. It also creates a folder path whose new parts only the user can open.
 */
#include "XdgFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    // An empty HOME counts as unset; the password database comes next, and "." when neither gives
    // a folder.
    const char* Home = std::getenv("HOME");
    if (Home && Home[0] != '\0')
        return Home;
    if (const passwd* Entry = getpwuid(getuid()))
        return Entry->pw_dir;
    return ".";
}

// Only an absolute value of the variable counts; otherwise the default under the home folder.
std::string BaseFolder(const char* Variable, const char* Default)
{
    const char* Value = std::getenv(Variable);
    if (Value && Value[0] == '/')
        return Value;
    return HomeFolder() + "/" + Default;
}

} // namespace

std::string ConfigHome()
{
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string DataHome()
{
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

int MakePrivateFolders(const std::string& Path)
{
    // Pos stops at each '/' and at the end, so "/a/b" tries "/a" and then "/a/b"; starting at 1
    // skips the root's empty prefix, and parts that exist already pass.
    for (std::string::size_type Pos = 1; Pos <= Path.size(); ++Pos) {
        if (Pos != Path.size() && Path[Pos] != '/')
            continue;
        const std::string Part = Path.substr(0, Pos);
        if (mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    // EEXIST also comes from a file at Path, so the final stat checks that Path is a folder.
    struct stat Info;
    if (stat(Path.c_str(), &Info) != 0)
        return errno;
    return S_ISDIR(Info.st_mode) ? 0 : ENOTDIR;
}
