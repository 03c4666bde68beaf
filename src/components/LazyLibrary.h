#pragma once

#include <mutex>
#include <string>

// A library of this program's own that carries what only one capability needs (the transfer
// library, the reading engine, the language detector, the speech engine), opened at that
// capability's first use rather than at start, so that a start pays for the window alone. It
// lies beside the program (where it is built) or in the program's own library folder (where it
// is installed); the Debian library it is linked against comes with it, or is missing with it.
// Once opened it stays open for the rest of the run.
class TLazyLibrary
{
public:
    explicit TLazyLibrary(std::string FileName);
    TLazyLibrary(const TLazyLibrary&) = delete;
    TLazyLibrary& operator=(const TLazyLibrary&) = delete;

    // The address of an exported symbol, opening the library first. When the library, a library
    // it needs or the symbol cannot be had, the loader's own words (which file) go to the error
    // output and std::runtime_error is thrown with MissingText, which says what to install.
    void* Symbol(const char* Name, const std::string& MissingText);

    bool Loaded() const;

private:
    // The loader's reason when it fails, else empty.
    std::string Open();

    const std::string FFileName;
    mutable std::mutex FLock;
    void* FHandle = nullptr;
};
