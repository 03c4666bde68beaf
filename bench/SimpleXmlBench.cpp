// Loading and saving a configuration-shaped document far larger than any real one.
#include <benchmark/benchmark.h>

#include <string>

#include "SimpleXml.h"

namespace
{

// Translators services with 20 language pairs each, laid out the way the writer lays them out.
std::string LargeDocument(int Translators)
{
    // The XML declaration and CRLF line ends follow the writer's layout; with Arg(1000) the
    // document holds 1,000 translator elements of 20 options each.
    std::string Text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<translators>\r\n";
    for (int T = 0; T < Translators; ++T)
    {
        Text += " <translator>\r\n  <name>Service " + std::to_string(T) + "</name>\r\n";
        // Numeric and named character references in every description make the loader decode them.
        Text += "  <description>A service &#38; its &lt;pairs&gt;</description>\r\n  <langpair>\r\n";
        for (int P = 0; P < 20; ++P)
            Text += "   <option value=\"l" + std::to_string(P) + "|m\">Language " + std::to_string(P) +
                    " to another</option>\r\n";
        Text += "  </langpair>\r\n  <sellang>0</sellang>\r\n  <syntax>a=[LANGUAGE];q=[QUERY]</syntax>\r\n"
                "  <translationstart/>\r\n </translator>\r\n";
    }
    return Text + "</translators>";
}

void BM_LoadLargeDocument(benchmark::State& State)
{
    // Built once outside the timed loop; each iteration reloads the same text into the same
    // TSimpleXml, and reading the item count keeps the load from being optimised away.
    const std::string Text = LargeDocument(static_cast<int>(State.range(0)));
    TSimpleXml Xml;
    for (auto _ : State)
    {
        Xml.LoadFromString(Text);
        benchmark::DoNotOptimize(Xml.Root().Items().Count());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
    State.counters["bytes"] = static_cast<double>(Text.size());
}
BENCHMARK(BM_LoadLargeDocument)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveLargeDocument(benchmark::State& State)
{
    TSimpleXml Xml;
    // Loaded once, untimed; Size keeps the length of the last output, so the reported bytes per
    // second count the written text.
    Xml.LoadFromString(LargeDocument(static_cast<int>(State.range(0))));
    size_t Size = 0;
    for (auto _ : State)
    {
        const std::string Text = Xml.SaveToString();
        Size = Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Size));
}
BENCHMARK(BM_SaveLargeDocument)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// A deeply nested document, read without recursion.
void BM_LoadDeepDocument(benchmark::State& State)
{
    // With Arg(100000) the text is 300,000 bytes of opening tags and 400,000 of closing ones, each
    // element the only child of the one before.
    const auto Depth = static_cast<size_t>(State.range(0));
    std::string Text;
    for (size_t I = 0; I < Depth; ++I)
        Text += "<a>";
    for (size_t I = 0; I < Depth; ++I)
        Text += "</a>";
    TSimpleXml Xml;
    for (auto _ : State)
    {
        Xml.LoadFromString(Text);
        benchmark::DoNotOptimize(Xml.Root().HasItems());
    }
}
BENCHMARK(BM_LoadDeepDocument)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK_MAIN supplies main, which reads the benchmark flags and runs every registered
// benchmark.
BENCHMARK_MAIN();
