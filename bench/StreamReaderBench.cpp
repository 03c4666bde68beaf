// The stream reader over a long answer of 2,000 chunks, fed as the network splits it (pieces of
// 1,500 bytes that end anywhere), against its floor: parsing each chunk's JSON and appending its
// text, with the lines already cut apart.

#include "StreamReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{

constexpr int Chunks = 2000;

std::vector<std::string> ChunkLines()
{
    std::vector<std::string> Lines;
    // Each line differs only in its number and ends its content with a non-ASCII letter, so a cut
    // at a fixed offset can fall inside that letter's encoding.
    for (int I = 0; I < Chunks; ++I)
        Lines.push_back("{\"id\":\"chatcmpl-123\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,"
                        "\"delta\":{\"content\":\" palabra" + std::to_string(I) + " ñ\"},\"finish_reason\":null}]}");
    return Lines;
}

std::string Stream()
{
    std::string Body;
    for (const std::string& Line : ChunkLines())
        Body += "data: " + Line + "\n\n";
    // Each line goes out as an event-stream frame, "data: " before it and a blank line after, and
    // the stream ends with the [DONE] frame.
    return Body + "data: [DONE]\n\n";
}

void BM_StreamReader_2000Chunks(benchmark::State& State)
{
    const std::string Body = Stream();
    std::vector<std::string> Pieces;
    // Cut every 1,500 bytes whatever the frame bounds; substr clamps, so the last piece holds only
    // the remainder.
    for (std::size_t At = 0; At < Body.size(); At += 1500)
        Pieces.push_back(Body.substr(At, 1500));
    for (auto _ : State) {
        TStreamReader Reader(TStreamWay::EventStream);
        std::size_t Shown = 0;
        for (const std::string& Piece : Pieces)
            Shown += Reader.Feed(Piece).size();
        Reader.Finish();
        // The sizes Feed returned, summed, must equal the final Text, so no text was returned
        // twice or left out.
        if (Reader.Failed() || Shown != Reader.Text().size())
            State.SkipWithError("the reader did not read the stream");
        benchmark::DoNotOptimize(Shown);
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Body.size()));
}
BENCHMARK(BM_StreamReader_2000Chunks)->Unit(benchmark::kMillisecond);

void BM_JsonLinesParseOnly_2000Chunks(benchmark::State& State)
{
    const std::vector<std::string> Lines = ChunkLines();
    for (auto _ : State) {
        std::string Text;
        for (const std::string& Line : Lines)
            Text += nlohmann::json::parse(Line)["choices"][0]["delta"]["content"].get_ref<const std::string&>();
        benchmark::DoNotOptimize(Text);
    }
}
BENCHMARK(BM_JsonLinesParseOnly_2000Chunks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
