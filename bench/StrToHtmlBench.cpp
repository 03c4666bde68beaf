// Reference decoding of a long request: the single walk against one replace-all pass per row of
// the table, and against copying the same bytes, the floor of any conversion that builds a new
// string. All get the same text; the counters report bytes per second.

#include "StrToHtml.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// Prose with a reference every few words, in both letter cases, and some that are not in the
// table, repeated to the requested length.
std::string LongText(std::size_t Size)
{
    const std::string Piece = "Gr&#252;&szlig;e &lt;b&gt;aus&lt;/b&gt; M&UUML;nchen, &quot;caf&eacute;"
                              "&quot; &amp; cr&Egrave;me br&#251;l&#233;e ^ ~ 100&#176; ";
    std::string Text;
    Text.reserve(Size + Piece.size());
    while (Text.size() < Size)
        Text += Piece;
    Text.resize(Size);
    return Text;
}

void BM_TextToHtmlSingleWalk(benchmark::State& State)
{
    const std::string Text = LongText(static_cast<std::size_t>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(TStrToHtml::TextToHtml(Text));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

void BM_TextToHtmlRowByRow(benchmark::State& State)
{
    const std::string Text = LongText(static_cast<std::size_t>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(TStrToHtml::TextToHtmlRowByRow(Text));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

void BM_MemcpySameBytes(benchmark::State& State)
{
    const std::string Text = LongText(static_cast<std::size_t>(State.range(0)));
    for (auto _ : State)
    {
        // A fresh string each time, as the conversion returns one: allocation plus memcpy.
        std::string Copy;
        Copy.assign(Text.data(), Text.size());
        benchmark::DoNotOptimize(Copy.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

void BM_HtmlToText(benchmark::State& State)
{
    const std::string Text = TStrToHtml::TextToHtml(LongText(static_cast<std::size_t>(State.range(0))));
    for (auto _ : State)
        benchmark::DoNotOptimize(TStrToHtml::HtmlToText(Text));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

BENCHMARK(BM_TextToHtmlSingleWalk)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_TextToHtmlRowByRow)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_MemcpySameBytes)->Arg(1 << 20);
BENCHMARK(BM_HtmlToText)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
