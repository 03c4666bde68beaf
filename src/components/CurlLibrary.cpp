#include "CurlLibrary.h"

#include "LazyLibrary.h"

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
        static TLazyLibrary plugin(PARLINO_CURL_PLUGIN);
        using TEntry = const TCurlLibrary* (*)();
        const TCurlLibrary* library = reinterpret_cast<TEntry>(plugin.Symbol(CurlLibraryEntry, CurlMissingText))();
        library->global_init(CURL_GLOBAL_DEFAULT);
        Loaded.store(library, std::memory_order_release);
    }
    return *Loaded.load(std::memory_order_relaxed);
}
