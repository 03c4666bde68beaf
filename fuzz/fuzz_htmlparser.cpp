// THtmlParser::ParseText over arbitrary text with one or two keys whose markers come from the
// input (text, then the markers, cut at zero bytes; a second key when its opening marker is not
// empty). The reported pieces must be exactly those of a plain byte-by-byte reference search, in
// text order; and a handler that clears the keys and parses another text on the first report must
// not disturb the rest of the reports.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HtmlParser.h"

namespace
{

struct TMarkers
{
    std::string Keyword;
    std::string Open;
    std::string Close;
};

// Position (from 1) of the first Pattern in Text at or after From, or 0; compared byte by byte.
std::size_t ReferenceFind(const std::string& Pattern, const std::string& Text, std::size_t From)
{
    if (Pattern.empty() || Text.empty() || From < 1)
        return 0;
    for (std::size_t P = From; P + Pattern.size() - 1 <= Text.size(); ++P)
    {
        std::size_t K = 0;
        while (K < Pattern.size() && Text[P - 1 + K] == Pattern[K])
            ++K;
        if (K == Pattern.size())
            return P;
    }
    return 0;
}

struct TReport
{
    std::size_t Start;
    std::size_t Key;
    std::string Keyword;
    std::string Results;
};

// Every occurrence of every key, ordered by position and, at one position, by key.
std::vector<TReport> ReferenceReports(const std::vector<TMarkers>& Keys, const std::string& Text)
{
    std::vector<TReport> Reports;
    for (std::size_t Key = 0; Key < Keys.size(); ++Key)
    {
        const TMarkers& M = Keys[Key];
        for (std::size_t P = ReferenceFind(M.Open, Text, 1); P != 0;
             P = ReferenceFind(M.Open, Text, P + M.Open.size()))
        {
            const std::size_t TextStart = P + M.Open.size();
            const std::size_t End = ReferenceFind(M.Close, Text, P);
            std::string Results;
            if (End > TextStart)
                Results = Text.substr(TextStart - 1, End - TextStart);
            Reports.push_back({P, Key, M.Keyword, Results});
        }
    }
    std::sort(Reports.begin(), Reports.end(), [](const TReport& A, const TReport& B) {
        return A.Start != B.Start ? A.Start < B.Start : A.Key < B.Key;
    });
    return Reports;
}

std::string Show(const std::vector<TReport>& Reports)
{
    std::string Out;
    for (const TReport& R : Reports)
        Out += "[" + R.Keyword + "@" + std::to_string(R.Start) + " \"" + fuzz::Visible(R.Results) + "\"]";
    return Out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // The reference search is quadratic in the worst case; answer pages that matter are far
    // larger than this, but the behaviour does not change with size.
    if (Size > 8 * 1024)
        return -1;
    const std::vector<std::string> Parts = fuzz::SplitInput(Data, Size, 5);
    const std::string& Text = Parts[0];
    std::vector<TMarkers> Keys{{"First", Parts[1], Parts[2]}};
    if (!Parts[3].empty())
        Keys.push_back({"Second", Parts[3], Parts[4]});

    THtmlParser Parser;
    for (const TMarkers& Key : Keys)
        Parser.AddKey(Key.Keyword, Key.Open, Key.Close);

    std::vector<TReport> Got;
    bool Nested = false;
    Parser.OnKeyFound = [&](THtmlParser* Sender, const std::string& Key, const std::string& Results,
                            const std::string& OriginalLine) {
        fuzz::Require(Sender == &Parser, "the report names another sender");
        fuzz::RequireEqual(OriginalLine, Nested ? Parts[4] : Text, "the report carries another text");
        if (Nested)
            return;
        Got.push_back({0, 0, Key, Results});
        if (Got.size() == 1)
        {
            // The handler may change the keys and parse again while this parse still reports.
            Nested = true;
            Parser.ClearKeys();
            Parser.AddKey("Nested", Parts[2], Parts[1]);
            Parser.ParseText(Parts[4]);
            Nested = false;
        }
    };
    Parser.ParseText(Text);

    const std::vector<TReport> Expected = ReferenceReports(Keys, Text);
    fuzz::Require(Got.size() == Expected.size(),
                  "reported " + std::to_string(Got.size()) + " pieces, expected " +
                      std::to_string(Expected.size()) + ": " + Show(Got) + " vs " + Show(Expected));
    for (std::size_t I = 0; I < Got.size(); ++I)
    {
        fuzz::RequireEqual(Got[I].Keyword, Expected[I].Keyword, "report " + std::to_string(I) + " key");
        fuzz::RequireEqual(Got[I].Results, Expected[I].Results, "report " + std::to_string(I) + " piece");
    }

    // Matches() reflects the last parse, the nested one when there was a report.
    Parser.ClearKeys();
    for (const TMarkers& Key : Keys)
        Parser.AddKey(Key.Keyword, Key.Open, Key.Close);
    Parser.OnKeyFound = nullptr;
    Parser.ParseText(Text);
    const std::vector<TTagMatch>& Matches = Parser.Matches();
    fuzz::Require(Matches.size() == Expected.size(), "Matches() disagrees with the reports");
    for (std::size_t I = 0; I < Matches.size(); ++I)
    {
        const TTagMatch& M = Matches[I];
        fuzz::Require(M.MarkerStart == Expected[I].Start && M.KeyIndex == Expected[I].Key &&
                          M.TextStart == M.MarkerStart + Keys[M.KeyIndex].Open.size(),
                      "match " + std::to_string(I) + " has other positions");
        fuzz::Require(M.TextEnd == ReferenceFind(Keys[M.KeyIndex].Close, Text, M.MarkerStart),
                      "match " + std::to_string(I) + " ends elsewhere");
    }
    return 0;
}
