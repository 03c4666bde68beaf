// Telling the language of a selection once the detector is loaded: what a gesture adds before its
// request goes out.
#include "LanguageDetector.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Spanish prose, repeated and cut to Length bytes at a character's start.
std::string SpanishText(std::size_t Length)
{
    const std::string sentence = "La estación de tren está cerca del centro de la ciudad, y los trenes salen cada "
                                 "media hora hacia la costa. ";
    std::string text;
    while (text.size() < Length)
        text += sentence;
    std::size_t cut = Length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

void BM_DetectLanguage(benchmark::State& State)
{
    const std::string text = SpanishText(static_cast<std::size_t>(State.range(0)));
    const std::vector<std::string> candidates = {"eng", "spa", "en"};
    TLanguageDetector detector;
    // The module loads at the first detection, which is not what is measured.
    if (!detector.Detect(text, candidates).Sure) {
        State.SkipWithError("not told as sure");
        return;
    }
    for (auto _ : State)
        benchmark::DoNotOptimize(detector.Detect(text, candidates));
}
BENCHMARK(BM_DetectLanguage)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
