#include "LazyLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

std::mutex FoldersLock;

std::vector<std::string>& ExtraFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

} // namespace

TLazyLibrary::TLazyLibrary(std::string FileName) : FFileName(std::move(FileName)) {}

void TLazyLibrary::AddFolder(const std::string& Folder)
{
    const std::lock_guard<std::mutex> lock(FoldersLock);
    ExtraFolders().push_back(Folder);
}

void TLazyLibrary::Open()
{
    const std::string program = ProgramFolder();
    std::vector<std::string> folders = {program, program + "/../lib/parlino"};
    {
        const std::lock_guard<std::mutex> lock(FoldersLock);
        folders.insert(folders.end(), ExtraFolders().begin(), ExtraFolders().end());
    }
    std::string reason;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + FFileName;
        if (access(path.c_str(), F_OK) != 0)
            continue;
        // Our module's own libraries (the detector's, the speech engine's) come with it.
        FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (FHandle)
            return;
        const char* error = dlerror();
        reason = error ? error : path;
    }
    throw std::runtime_error(reason.empty() ? FFileName + " is not installed" : reason);
}

void* TLazyLibrary::Symbol(const char* Name)
{
    if (!FHandle)
        Open();
    dlerror();
    void* address = dlsym(FHandle, Name);
    if (!address) {
        const char* error = dlerror();
        throw std::runtime_error(error ? error : std::string(Name) + " is missing from " + FFileName);
    }
    return address;
}
