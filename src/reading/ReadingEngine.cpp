/*
 * Opens the reading plugin once, on the first call, and asks its entry point for a new engine on
 * every call.
 */
#include "ReadingEngine.h"

#include "LazyLibrary.h"
#include "ReadingTexts.h"

std::unique_ptr<TReadingEngine> MakeReadingEngine()
{
    static TLazyLibrary plugin(PARLINO_READING_PLUGIN);
    using TEntry = TReadingEngine* (*)();
    const auto make = reinterpret_cast<TEntry>(plugin.Symbol(ReadingEngineEntry, ReadingMissingText));
    return std::unique_ptr<TReadingEngine>(make());
}
