// Reading a dictionary server's answer, and one look-up through the grabber against the curl
// tool's own dict:// exchange with the same dictd (started here on a free port, with a database
// made by dictfmt). The peer of the reading is a plain scan for the line ends of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <cstdio>

#include "DictAnswer.h"
#include "DictClient.h"
#include "DictFixtures.h"
#include "DictLookup.h"
#include "DictPage.h"
#include "DictServer.h"

namespace
{

// An answer shaped like fd-eng-deu's for a common word: many entries, examples and references.
std::string LongAnswer(int Entries)
{
    std::string Raw = "220 vm dictd 1.13.0/rf <auth.mime> <1@vm>\r\n250 ok\r\n150 " + std::to_string(Entries) +
                      " definitions retrieved\r\n";
    for (int I = 0; I < Entries; ++I) {
        Raw += "151 \"house\" fd-eng-deu \"English - German Ding/FreeDict dictionary ver. 1.9-fd1\"\r\n"
               "house /h\xCB\x88\x61\xCA\x8As/\r\nHaus <neut>, Geb\xC3\xA4ude <neut> [arch.]\r\n";
        for (int E = 0; E < 6; ++E)
            Raw += "      \"build a house number " + std::to_string(E) + "\"  - ein Haus bauen " + std::to_string(E) + "\r\n";
        Raw += "         Note: in Zusammensetzungen\r\n"
               " see: {houses}, {open house}, {carriage free}, {delivered free}, {bet the ranch}\r\n\r\n.\r\n";
    }
    return Raw + "250 ok [d/m/c = 3/0/20; 0.000r 0.000u 0.000s]\r\n221 bye\r\n";
}

const std::string& Answer()
{
    static const std::string Raw = LongAnswer(24);
    return Raw;
}

void BM_ReadDictAnswer(benchmark::State& State)
{
    for (auto _ : State) {
        const TDictAnswer A = ReadDictAnswer(Answer());
        std::string Html = DictEntriesHtml(A.Entries);
        benchmark::DoNotOptimize(Html);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Answer().size()));
}
BENCHMARK(BM_ReadDictAnswer);

void BM_ScanLines_SameBytes(benchmark::State& State)
{
    const std::string& Raw = Answer();
    for (auto _ : State) {
        std::size_t Lines = 0;
        for (const char* P = Raw.data(); (P = static_cast<const char*>(std::memchr(P, '\n', Raw.data() + Raw.size() - P)));
             ++P)
            ++Lines;
        benchmark::DoNotOptimize(Lines);
    }
}
BENCHMARK(BM_ScanLines_SameBytes);

struct TServerSetup
{
    TDictServer Server;
    std::string Error;
    bool Running = false;
    TServerSetup()
    {
        Running = Server.Start({{"fd-eng-deu", EnglishGermanFixture}}, false, Error);
    }
};

TServerSetup& Setup()
{
    static TServerSetup Instance;
    return Instance;
}

void BM_Grabber_DictLookUp(benchmark::State& State)
{
    TServerSetup& S = Setup();
    if (!S.Running) {
        State.SkipWithError(S.Error.c_str());
        return;
    }
    const std::string Url = DictDefineUrl(S.Server.Address(), "house", "fd-eng-deu");
    TDictClient Client;
    for (auto _ : State) {
        std::string Error;
        const TDictAnswer A = Client.Ask(Url, Error);
        if (A.Entries.size() != 1) {
            State.SkipWithError(("no entry: " + Error).c_str());
            return;
        }
    }
}
BENCHMARK(BM_Grabber_DictLookUp)->UseRealTime();

// curl's own time for the exchange (connect, request, answer), as it reports it: the start of
// the curl process itself is not the peer's cost.
void BM_Curl_DictLookUp(benchmark::State& State)
{
    TServerSetup& S = Setup();
    if (!S.Running) {
        State.SkipWithError(S.Error.c_str());
        return;
    }
    const std::string Command =
        "curl -s -o /dev/null -w '%{time_total}' '" + DictDefineUrl(S.Server.Address(), "house", "fd-eng-deu") + "'";
    for (auto _ : State) {
        FILE* Pipe = popen(Command.c_str(), "r");
        double Seconds = -1;
        if (!Pipe || std::fscanf(Pipe, "%lf", &Seconds) != 1 || pclose(Pipe) != 0 || Seconds < 0) {
            State.SkipWithError("curl failed");
            return;
        }
        State.SetIterationTime(Seconds);
    }
}
BENCHMARK(BM_Curl_DictLookUp)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
