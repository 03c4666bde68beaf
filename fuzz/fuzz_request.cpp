// Request composition with adversarial templates and values. ReplacePlaceholder must end (a value
// may hold the placeholder, the marks may be empty, long or overlapping) and give what a plain
// restatement of the replacement rule gives; the field helpers and the tag look-up are held
// against literal, slower forms of their rules.
//
// Input: template, open mark, close mark, name, value, cut at zero bytes. The same texts also
// serve as pair and separator, tag and field name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "RequestComposition.h"
#include "ResultExtraction.h"
#include "StrToHtml.h"

namespace
{

std::string Upper(std::string Text)
{
    for (char& C : Text)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
    return Text;
}

// The replacement rule on what is left of the template: the first opening mark and the first
// closing mark of the rest delimit the candidate; a candidate that is the placeholder is replaced
// and the rest starts behind it, anything else ends the replacing.
std::string ReferenceReplace(const std::string& Template, const std::string& Open,
                             const std::string& Close, const std::string& Name,
                             const std::string& Value)
{
    const std::string Token = Open + Name + Close;
    std::string Done;
    std::string Rest = Template;
    while (!Open.empty())
    {
        const std::size_t S = Rest.find(Open);
        if (S == std::string::npos)
            break;
        const std::size_t E = Close.empty() ? std::string::npos : Rest.find(Close);
        // Lengths in the rule's own terms: positions from 1, 0 for a mark not found.
        const long long S1 = static_cast<long long>(S) + 1;
        const long long E1 = E == std::string::npos ? 0 : static_cast<long long>(E) + 1;
        const long long Length = E1 - S1 + static_cast<long long>(Close.size());
        const std::string Candidate =
            Length < 1 ? std::string() : Rest.substr(S, static_cast<std::size_t>(Length));
        if (Upper(Candidate) != Token)
            break;
        Done += Rest.substr(0, S) + Value;
        Rest = Rest.substr(S + Candidate.size());
    }
    return Done + Rest;
}

// S split at every separator; empty fields count.
std::vector<std::string> Fields(const std::string& S, char Separator)
{
    std::vector<std::string> Result{std::string()};
    for (const char C : S)
    {
        if (C == Separator)
            Result.emplace_back();
        else
            Result.back() += C;
    }
    return Result;
}

std::string ReferenceGetField(const std::string& S, char Separator, int Index)
{
    const std::vector<std::string> All = Fields(S, Separator);
    return Index >= 0 && static_cast<std::size_t>(Index) < All.size() ? All[Index] : std::string();
}

// Cuts the first field (and its separator) off until nothing is left.
int ReferenceCountFields(std::string S, char Separator)
{
    int Count = 0;
    while (!S.empty())
    {
        const std::size_t Cut = S.find(Separator);
        S = Cut == std::string::npos ? std::string() : S.substr(Cut + 1);
        ++Count;
    }
    return Count;
}

std::string ReferenceTrim(const std::string& Text)
{
    std::size_t First = 0;
    std::size_t Last = Text.size();
    while (First < Last && static_cast<unsigned char>(Text[First]) <= 32)
        ++First;
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= 32)
        --Last;
    return Text.substr(First, Last - First);
}

// Word by word with the field helpers, then the copy from behind "VALUE=" and its quote up to the
// tag's last two characters.
std::string ReferenceExtract(const std::string& Tag, const std::string& Name)
{
    const std::string Wanted = "NAME=\"" + Upper(Name) + "\"";
    bool Matches = false;
    const int Count = ReferenceCountFields(Tag, ' ');
    for (int I = 0; I < Count && !Matches; ++I)
        Matches = ReferenceTrim(Upper(ReferenceGetField(Tag, ' ', I))) == Wanted;
    if (!Matches)
        return std::string();
    const std::size_t Found = Upper(Tag).find("VALUE=");
    if (Found == std::string::npos)
        return std::string();
    const long long P = static_cast<long long>(Found) + 1;
    const long long Start = P + 7;
    const long long Length = static_cast<long long>(Tag.size()) - P - 8;
    if (Length < 1 || Start > static_cast<long long>(Tag.size()))
        return std::string();
    return Tag.substr(static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(Length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // The literal field forms walk the text once per field: quadratic, so the input is capped.
    if (Size > 4096)
        return -1;
    const std::vector<std::string> P = fuzz::SplitInput(Data, Size, 5);
    const std::string &Template = P[0], &Open = P[1], &Close = P[2], &Name = P[3], &Value = P[4];

    const std::string Replaced = ReplacePlaceholder(Template, Open, Close, Name, Value);
    fuzz::RequireEqual(Replaced, ReferenceReplace(Template, Open, Close, Name, Value),
                       "ReplacePlaceholder");
    // The placeholders the request really uses, with the value given as is.
    fuzz::RequireEqual(ReplacePlaceholder(Template, "[", "]", "QUERY", Value),
                       ReferenceReplace(Template, "[", "]", "QUERY", Value),
                       "ReplacePlaceholder with [QUERY]");

    const char Separator = Open.empty() ? ' ' : Open[0];
    const int Index = static_cast<int>(Size % 7) - 1;
    fuzz::RequireEqual(GetField(Template, Separator, Index),
                       ReferenceGetField(Template, Separator, Index), "GetField");
    fuzz::Require(CountFields(Template, Separator) == ReferenceCountFields(Template, Separator),
                  "CountFields of \"" + fuzz::Visible(Template) + "\"");

    const std::string Reversed = ReverseLanguagePair(Value, Open);
    const std::string ExpectedReversed =
        Open.empty() ? std::string()
                     : ReferenceGetField(Value, Separator, 1) + Open + ReferenceGetField(Value, Separator, 0);
    fuzz::RequireEqual(Reversed, ExpectedReversed, "ReverseLanguagePair");

    fuzz::RequireEqual(TrimControl(Template), ReferenceTrim(Template), "TrimControl");
    fuzz::RequireEqual(ExtractFieldValue(Template, Name), ReferenceExtract(Template, Name),
                       "ExtractFieldValue of \"" + fuzz::Visible(Template) + "\"");

    // The whole address: the template's ";" become "&" first, then the two placeholders, then
    // the references are resolved.
    std::string Parameters = Template;
    for (char& C : Parameters)
        if (C == ';')
            C = '&';
    Parameters = ReferenceReplace(Parameters, "[", "]", "LANGUAGE", Name);
    Parameters = ReferenceReplace(Parameters, "[", "]", "QUERY", Value);
    fuzz::RequireEqual(ComposeRequestUrl(Open, Template, Name, Value),
                       Open + "?" + TStrToHtml::TextToHtmlRowByRow(Parameters), "ComposeRequestUrl");
    return 0;
}
