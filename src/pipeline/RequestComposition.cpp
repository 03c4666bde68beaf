#include "RequestComposition.h"

#include "ConfigLookups.h"
#include "StrToHtml.h"

#include <algorithm>

namespace
{

bool IsControlOrBlank(char C)
{
    return static_cast<unsigned char>(C) <= 32;
}

// The part of S from position Index (from 1) that is Count characters long: a start below 1
// counts as 1, a count below 1 gives the empty text, a part beyond the end is cut there.
std::string CopyText(const std::string& S, long long Index, long long Count)
{
    if (Index < 1)
        Index = 1;
    if (Count < 1 || Index > static_cast<long long>(S.size()))
        return std::string();
    return S.substr(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count));
}

// Position (from 1) of the first Pattern at or after From (from 1), or 0.
long long FindFrom(const std::string& Pattern, const std::string& Text, long long From)
{
    if (Pattern.empty())
        return 0;
    const std::size_t Pos = Text.find(Pattern, static_cast<std::size_t>(From - 1));
    return Pos == std::string::npos ? 0 : static_cast<long long>(Pos) + 1;
}

} // namespace

std::string TrimControl(const std::string& Text)
{
    const auto First = std::find_if_not(Text.begin(), Text.end(), IsControlOrBlank);
    const auto Last = std::find_if_not(Text.rbegin(), Text.rend(), IsControlOrBlank).base();
    return First < Last ? std::string(First, Last) : std::string();
}

std::string ReplacePlaceholder(const std::string& Template, const std::string& OpenMark,
                               const std::string& CloseMark, const std::string& Name,
                               const std::string& Value)
{
    const std::string Token = OpenMark + Name + CloseMark;
    std::string Result = Template;
    long long From = 1;
    for (;;)
    {
        const long long S = FindFrom(OpenMark, Result, From);
        const long long E = FindFrom(CloseMark, Result, From);
        // With no opening mark left there is nothing that could be the placeholder.
        if (S == 0)
            break;
        const std::string Candidate =
            CopyText(Result, S, E - S + static_cast<long long>(CloseMark.size()));
        if (UpperCaseAZ(Candidate) != Token)
            break;
        Result.replace(static_cast<std::size_t>(S - 1), Candidate.size(), Value);
        From = S + static_cast<long long>(Value.size());
    }
    return Result;
}

std::string GetField(const std::string& S, char Separator, int Index)
{
    std::string Result;
    int Counter = 0;
    for (char C : S)
    {
        if (Counter > Index)
            break;
        if (C == Separator)
            ++Counter;
        else if (Counter == Index)
            Result.push_back(C);
    }
    return Result;
}

int CountFields(const std::string& S, char Separator)
{
    int Count = 0;
    std::size_t Start = 0;
    while (Start < S.size())
    {
        ++Count;
        const std::size_t Pos = S.find(Separator, Start);
        if (Pos == std::string::npos)
            break;
        Start = Pos + 1;
    }
    return Count;
}

std::string ReverseLanguagePair(const std::string& Pair, const std::string& Lsep)
{
    if (Lsep.empty())
        return std::string();
    const TPairCodes Codes = SplitPairCodes(Pair, Lsep);
    return Codes.To + Lsep + Codes.From;
}

std::string ConvertQuery(const std::string& Parameters)
{
    // The Text-to-Html direction of the conversion: references become characters.
    return TStrToHtml::TextToHtml(Parameters);
}

std::string ComposeParameters(const std::string& Syntax, const std::string& Pair, const std::string& Text)
{
    // The template's own separators become "&" before anything is filled in, so a ";" typed by
    // the user reaches the address unchanged.
    std::string Parameters = Syntax;
    std::replace(Parameters.begin(), Parameters.end(), ';', '&');
    Parameters = ReplacePlaceholder(Parameters, PlaceholderOpenMark, PlaceholderCloseMark,
                                    PlaceholderLanguage, Pair);
    Parameters = ReplacePlaceholder(Parameters, PlaceholderOpenMark, PlaceholderCloseMark,
                                    PlaceholderQuery, Text);
    return ConvertQuery(Parameters);
}

std::string ComposeRequestUrl(const std::string& Url, const std::string& Syntax,
                              const std::string& Pair, const std::string& Text)
{
    return Url + "?" + ComposeParameters(Syntax, Pair, Text);
}
