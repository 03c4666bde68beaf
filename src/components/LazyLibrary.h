#pragma once

#include <string>
#include <vector>

// A library of our own that is opened at its first use rather than at start, so that a start
// pays only for what the first window needs. It is looked for in the program's folder (the
// build tree), then in ../lib/parlino beside it (the installed tree), then in the folders added
// with AddFolder. Once opened it stays open for the rest of the run.
class TLazyLibrary
{
public:
    explicit TLazyLibrary(std::string FileName);
    TLazyLibrary(const TLazyLibrary&) = delete;
    TLazyLibrary& operator=(const TLazyLibrary&) = delete;

    // The address of an exported symbol, opening the library first; throws std::runtime_error
    // with the loader's reason when the library or the symbol cannot be had.
    void* Symbol(const char* Name);

    bool Loaded() const { return FHandle != nullptr; }
    const std::string& FileName() const { return FFileName; }

    // One more folder to look in, after the usual ones (a test program lives elsewhere).
    static void AddFolder(const std::string& Folder);

private:
    void Open();

    std::string FFileName;
    void* FHandle = nullptr;
};
