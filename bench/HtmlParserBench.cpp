// The key parser over a large answer page against the least any parser must do: a memchr/memmem
// scan that finds the same opening and closing markers. Two keys as the window uses them: every
// tag between "<" and ">", and the translation between two longer markers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "HtmlParser.h"

namespace
{

constexpr std::size_t PageSize = 2u << 20;

// An answer page: rows of markup with hidden fields and prose, and the translation once in the
// middle.
std::string AnswerPage(std::size_t Size)
{
    std::string Page = "<html><head><title>Translation</title></head><body>";
    const std::string Row = "<div class=\"row\"><span>Some prose between tags, long enough to be "
                            "scanned</span> <input type=\"hidden\" name=\"lp\" value=\"en_de\">"
                            "<a href=\"/x?y=1\">a link</a></div>\n";
    while (Page.size() < Size / 2)
        Page += Row;
    Page += "<textarea name=q>Guten Morgen</textarea>\n";
    while (Page.size() < Size)
        Page += Row;
    return Page + "</body></html>\n";
}

const std::string& Page()
{
    static const std::string Text = AnswerPage(PageSize);
    return Text;
}

// What the window's handler needs at the least: it looks at every piece.
std::size_t Parse(THtmlParser& Parser, const std::string& Text)
{
    std::size_t Seen = 0;
    Parser.OnKeyFound = [&Seen](THtmlParser*, const std::string&, const std::string& Results,
                                const std::string&) { Seen += Results.size() + 1; };
    Parser.ParseText(Text);
    return Seen;
}

// Marker positions found with the C library alone, each closing marker searched from its
// opening marker, as the parser does.
std::size_t Scan(const std::string& Text, const std::string& Open, const std::string& Close,
                 std::vector<std::size_t>& Found)
{
    Found.clear();
    const char* Begin = Text.data();
    const char* End = Begin + Text.size();
    const char* P = Begin;
    std::size_t Seen = 0;
    while (P < End)
    {
        const char* At = static_cast<const char*>(memmem(P, static_cast<std::size_t>(End - P),
                                                         Open.data(), Open.size()));
        if (!At)
            break;
        const char* Closing = static_cast<const char*>(
            memmem(At, static_cast<std::size_t>(End - At), Close.data(), Close.size()));
        Found.push_back(static_cast<std::size_t>(At - Begin));
        Seen += Closing ? static_cast<std::size_t>(Closing - At) : 0;
        P = At + Open.size();
    }
    return Seen;
}

// A single "<" and ">" go through memchr, which is what memmem does for them anyway.
std::size_t ScanTags(const std::string& Text, std::vector<std::size_t>& Found)
{
    Found.clear();
    const char* Begin = Text.data();
    const char* End = Begin + Text.size();
    const char* P = Begin;
    std::size_t Seen = 0;
    while (P < End)
    {
        const char* At = static_cast<const char*>(std::memchr(P, '<', static_cast<std::size_t>(End - P)));
        if (!At)
            break;
        const char* Closing =
            static_cast<const char*>(std::memchr(At, '>', static_cast<std::size_t>(End - At)));
        Found.push_back(static_cast<std::size_t>(At - Begin));
        Seen += Closing ? static_cast<std::size_t>(Closing - At) : 0;
        P = At + 1;
    }
    return Seen;
}

void Bytes(benchmark::State& State)
{
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Page().size()));
}

void BM_ParseText_HtmlTag(benchmark::State& State)
{
    THtmlParser Parser;
    Parser.AddKey("HTMLTAG", "<", ">");
    for (auto _ : State)
        benchmark::DoNotOptimize(Parse(Parser, Page()));
    std::vector<std::size_t> Found;
    ScanTags(Page(), Found);
    if (Parser.Matches().size() != Found.size())
        State.SkipWithError("the parser and the scan disagree");
    Bytes(State);
}

void BM_Scan_HtmlTag(benchmark::State& State)
{
    std::vector<std::size_t> Found;
    for (auto _ : State)
        benchmark::DoNotOptimize(ScanTags(Page(), Found));
    Bytes(State);
}

void BM_ParseText_Translation(benchmark::State& State)
{
    THtmlParser Parser;
    Parser.AddKey("Translation", "<textarea name=q>", "</textarea>");
    std::size_t Seen = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(Seen = Parse(Parser, Page()));
    if (Parser.Matches().size() != 1 || Seen != std::strlen("Guten Morgen") + 1)
        State.SkipWithError("the translation was not found");
    Bytes(State);
}

void BM_Scan_Translation(benchmark::State& State)
{
    const std::string Open = "<textarea name=q>";
    const std::string Close = "</textarea>";
    std::vector<std::size_t> Found;
    for (auto _ : State)
        benchmark::DoNotOptimize(Scan(Page(), Open, Close, Found));
    Bytes(State);
}

BENCHMARK(BM_ParseText_HtmlTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_HtmlTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseText_Translation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Translation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
