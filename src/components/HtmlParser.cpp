#include "HtmlParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace
{

// Position (from 1) of the first Pattern in Text at or after From, or 0: also for an empty
// Pattern or Text and a From below 1. memmem skips ahead on the whole pattern, where a search on
// its first byte stops at every "<" of a page.
std::size_t Find(const std::string& Pattern, const std::string& Text, std::size_t From)
{
    if (Pattern.empty() || Text.empty() || From < 1 || From > Text.size())
        return 0;
    const char* Start = Text.data() + (From - 1);
    const std::size_t Left = Text.size() - (From - 1);
    const void* Found = Pattern.size() == 1 ? std::memchr(Start, Pattern[0], Left)
                                            : memmem(Start, Left, Pattern.data(), Pattern.size());
    return Found ? static_cast<std::size_t>(static_cast<const char*>(Found) - Text.data()) + 1 : 0;
}

std::string ReadJoinedLines(const std::string& FileName)
{
    struct TCloser
    {
        void operator()(std::FILE* F) const { std::fclose(F); }
    };
    std::unique_ptr<std::FILE, TCloser> File(std::fopen(FileName.c_str(), "rb"));
    if (!File)
        throw THtmlParserFileError("Cannot open file \"" + FileName + "\": " + std::strerror(errno));

    // Every line end and every lone CR vanishes, so dropping all CR and LF bytes joins the lines.
    // Room for the whole file at once: growing step by step would hold the old and the new buffer
    // together, up to three times a large answer.
    std::string Text;
    struct stat Status;
    if (fstat(fileno(File.get()), &Status) == 0 && Status.st_size > 0)
        Text.reserve(static_cast<std::size_t>(Status.st_size));
    char Buffer[65536];
    for (;;)
    {
        const std::size_t Count = std::fread(Buffer, 1, sizeof Buffer, File.get());
        for (std::size_t i = 0; i < Count; ++i)
        {
            if (Buffer[i] != '\r' && Buffer[i] != '\n')
                Text.push_back(Buffer[i]);
        }
        if (Count < sizeof Buffer)
            break;
    }
    if (std::ferror(File.get()))
        throw THtmlParserFileError("Cannot read file \"" + FileName + "\": " + std::strerror(errno));
    return Text;
}

} // namespace

void THtmlParser::AddKey(const std::string& Keyword, const std::string& OpenMarker,
                         const std::string& CloseMarker)
{
    FKeys.push_back(TKey{Keyword, TParserInf{OpenMarker, CloseMarker}});
}

void THtmlParser::ClearKeys()
{
    FKeys.clear();
}

void THtmlParser::SetFileName(const std::string& Value)
{
    if (Value == FFileName)
        return;
    FFileName = Value;
    ParseFile();
}

void THtmlParser::ParseFile()
{
    ParseText(ReadJoinedLines(FFileName));
}

void THtmlParser::ParseText(const std::string& Text)
{
    // A parse started by a handler of another one takes FMatches over; the other parse goes on
    // reporting from a copy of its matches, made only now that it is needed.
    if (FKeepFor)
    {
        *FKeepFor = FMatches;
        FKeepFor = nullptr;
    }
    // Matches of an earlier parse may name keys that have since been cleared, so they never
    // outlive the parse that found them.
    FMatches.clear();
    for (std::size_t KeyIndex = 0; KeyIndex < FKeys.size(); ++KeyIndex)
    {
        const TParserInf& Inf = FKeys[KeyIndex].Inf;
        std::size_t P = Find(Inf.OpenMarker, Text, 1);
        while (P != 0)
        {
            TTagMatch Match;
            Match.MarkerStart = P;
            Match.TextStart = P + Inf.OpenMarker.size();
            // The closing marker is looked for from the opening marker's own position.
            Match.TextEnd = Find(Inf.CloseMarker, Text, P);
            Match.KeyIndex = KeyIndex;
            FMatches.push_back(Match);
            P = Find(Inf.OpenMarker, Text, P + Inf.OpenMarker.size());
        }
    }
    // Stable, so occurrences of two keys at one position come in the order of the keys. The
    // occurrences of a single key are in order already.
    if (FKeys.size() > 1)
        std::stable_sort(FMatches.begin(), FMatches.end(), [](const TTagMatch& A, const TTagMatch& B) {
            return A.MarkerStart < B.MarkerStart;
        });

    // A handler may change the keys or start another parse; the reports of this one go on from
    // a copy of its keywords, and from Kept once another parse has taken FMatches over.
    std::vector<std::string> Keywords;
    Keywords.reserve(FKeys.size());
    for (const TKey& Key : FKeys)
        Keywords.push_back(Key.Keyword);
    std::vector<TTagMatch> Kept;
    struct TKeeping
    {
        THtmlParser& Parser;
        std::vector<TTagMatch>& Kept;
        ~TKeeping()
        {
            if (Parser.FKeepFor == &Kept)
                Parser.FKeepFor = nullptr;
        }
    } Keeping{*this, Kept};
    FKeepFor = &Kept;

    // One piece buffer for every report: assigning reuses its room instead of allocating per tag.
    std::string Results;
    const std::vector<TTagMatch>* Found = &FMatches;
    for (std::size_t Index = 0; Index < Found->size(); ++Index)
    {
        const TTagMatch Match = (*Found)[Index];
        if (Match.TextEnd > Match.TextStart)
            Results.assign(Text, Match.TextStart - 1, Match.TextEnd - Match.TextStart);
        else
            Results.clear();
        if (OnKeyFound)
            OnKeyFound(this, Keywords[Match.KeyIndex], Results, Text);
        if (Found == &FMatches && FKeepFor != &Kept)
            Found = &Kept;
    }
}
