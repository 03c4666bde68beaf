#include "CurlLibrary.h"

#include "PluginLibrary.h"

#include <atomic>
#include <mutex>

const TCurlLibrary& Curl()
{
    static std::atomic<const TCurlLibrary*> Loaded{nullptr};
    static std::mutex Loading;
    if (const TCurlLibrary* library = Loaded.load(std::memory_order_acquire))
        return *library;
    std::lock_guard<std::mutex> lock(Loading);
    if (!Loaded.load(std::memory_order_relaxed)) {
        using TEntry = const TCurlLibrary* (*)();
        const TCurlLibrary* library =
            reinterpret_cast<TEntry>(PluginEntry(PARLINO_CURL_PLUGIN, CurlLibraryEntry, CurlMissingText))();
        library->global_init(CURL_GLOBAL_DEFAULT);
        Loaded.store(library, std::memory_order_release);
    }
    return *Loaded.load(std::memory_order_relaxed);
}
