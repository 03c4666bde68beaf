#include "CurlLibrary.h"

#include "LazyLibrary.h"

const TCurlLibrary& Curl()
{
    // A static's first initialisation runs once whatever the thread, and again at the next call
    // when it threw.
    static const TCurlLibrary& library = [] () -> const TCurlLibrary& {
        static TLazyLibrary plugin(PARLINO_CURL_PLUGIN);
        using TEntry = const TCurlLibrary* (*)();
        const TCurlLibrary* opened = reinterpret_cast<TEntry>(plugin.Symbol(CurlLibraryEntry, CurlMissingText))();
        opened->global_init(CURL_GLOBAL_DEFAULT);
        return *opened;
    }();
    return library;
}
