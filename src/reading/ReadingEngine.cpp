#include "ReadingEngine.h"

#include "PluginLibrary.h"
#include "ReadingTexts.h"

std::unique_ptr<TReadingEngine> MakeReadingEngine()
{
    using TEntry = TReadingEngine* (*)();
    const auto make = reinterpret_cast<TEntry>(PluginEntry(PARLINO_READING_PLUGIN, ReadingEngineEntry, ReadingMissingText));
    return std::unique_ptr<TReadingEngine>(make());
}
