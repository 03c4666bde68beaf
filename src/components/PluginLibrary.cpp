#include "PluginLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The folder of the running program (links resolved), with a trailing slash.
std::string ProgramFolder()
{
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return std::string();
    const std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

} // namespace

void* PluginEntry(const std::string& FileName, const char* Entry, const std::string& MissingText)
{
    const std::string folder = ProgramFolder();
    // By full name: a bare one would be looked up in the system's folders, and the program's
    // own search path is not honoured under every loader (the sanitizers' for one).
    std::string reason;
    for (const std::string& candidate : {folder + FileName, folder + PARLINO_PLUGIN_FOLDER "/" + FileName}) {
        if (::access(candidate.c_str(), F_OK) != 0)
            continue;
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* entry = ::dlsym(handle, Entry))
                return entry;
        }
        reason = ::dlerror();
        break;
    }
    // The loader's own words say which file was missing; the message says what to install.
    if (!reason.empty())
        std::fprintf(stderr, "parlino: %s\n", reason.c_str());
    throw std::runtime_error(MissingText);
}
