/*
 * Test helpers for files. TTempDir makes a fresh folder with mkdtemp and removes it recursively
 * when destroyed. TWorkingDir switches the working directory and restores the previous one on
 * destruction. The read and write helpers move whole files as raw bytes and throw
 * std::runtime_error when they fail.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TTempDir::TTempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "parlino-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
}

TTempDir::~TTempDir()
{
    // The error_code overloads keep the destructor from throwing; failures are ignored.
    std::error_code ec;
    // A test may have made the folder read-only; give the rights back before removing it.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FPath, ec);
}

// The previous folder is captured in the initializer, before the switch.
TWorkingDir::TWorkingDir(const std::string& Path) : FPrevious(fs::current_path().string())
{
    fs::current_path(Path);
}

TWorkingDir::~TWorkingDir()
{
    std::error_code ec;
    fs::current_path(FPrevious, ec);
}

std::string ReadFileBytes(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + FileName);
    // Keeps NUL bytes; an empty file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& FileName, const std::string& Bytes)
{
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // Checked after writing, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + FileName);
}

bool FileExists(const std::string& FileName)
{
    return fs::exists(FileName);
}
