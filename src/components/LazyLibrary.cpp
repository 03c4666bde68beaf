#include "LazyLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <utility>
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

TLazyLibrary::TLazyLibrary(std::string FileName) : FFileName(std::move(FileName)) {}

bool TLazyLibrary::Loaded() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FHandle != nullptr;
}

std::string TLazyLibrary::Open()
{
    const std::string folder = ProgramFolder();
    // By full name: a bare one would be looked up in the system's folders, and the program's
    // own search path is not honoured under every loader (the sanitizers' for one).
    for (const std::string& candidate : {folder + FFileName, folder + PARLINO_PLUGIN_FOLDER "/" + FFileName}) {
        if (::access(candidate.c_str(), F_OK) != 0)
            continue;
        FHandle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (FHandle)
            return std::string();
        const char* error = ::dlerror();
        return error ? error : candidate;
    }
    return FFileName + ": not beside the program nor in " PARLINO_PLUGIN_FOLDER;
}

void* TLazyLibrary::Symbol(const char* Name, const std::string& MissingText)
{
    const std::lock_guard<std::mutex> lock(FLock);
    std::string reason = FHandle ? std::string() : Open();
    if (FHandle) {
        ::dlerror();
        if (void* address = ::dlsym(FHandle, Name))
            return address;
        const char* error = ::dlerror();
        reason = error ? error : std::string(Name) + " is missing from " + FFileName;
    }
    std::fprintf(stderr, "parlino: %s\n", reason.c_str());
    throw std::runtime_error(MissingText);
}
