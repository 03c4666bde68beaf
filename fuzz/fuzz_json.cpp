// The JSON way with any answer bytes and any path: it must not crash, and the text it finds must
// be what a plain walk gives, one that leaves every step without "*" to the library's own JSON
// Pointer and expands each "*" by hand. The answer analysis runs over the same input too.
//
// Input: path, then the answer bytes, cut at the first zero byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "JsonAnswer.h"

namespace
{

using TJson = nlohmann::ordered_json;

std::string Escape(const std::string& Segment)
{
    std::string Out;
    for (const char C : Segment)
        Out += C == '~' ? "~0" : C == '/' ? "~1" : std::string(1, C);
    return Out;
}

void Walk(const TJson& Node, const std::vector<std::string>& Segments, std::size_t From,
          std::optional<std::string>& Text)
{
    std::size_t Star = From;
    std::string Pointer;
    while (Star < Segments.size() && Segments[Star] != "*")
        Pointer += "/" + Escape(Segments[Star++]);
    const TJson* Reached = &Node;
    try
    {
        Reached = &Node.at(TJson::json_pointer(Pointer));
    }
    catch (const nlohmann::json::exception&)
    {
        return;
    }
    if (Star == Segments.size())
    {
        if (Reached->is_string())
            Text = Text.value_or("") + Reached->get<std::string>();
        else if (Reached->is_number() || Reached->is_boolean())
            Text = Text.value_or("") + Reached->dump();
        return;
    }
    if (Reached->is_array() || Reached->is_object())
        for (const TJson& Child : *Reached)
            Walk(Child, Segments, Star + 1, Text);
}

std::optional<std::string> ReferenceText(const std::string& Document, const std::string& Path)
{
    const TJson Parsed = TJson::parse(Document, nullptr, false);
    if (Parsed.is_discarded() || (!Path.empty() && Path[0] != '/'))
        return std::nullopt;
    std::vector<std::string> Segments;
    if (!Path.empty())
    {
        Segments.emplace_back();
        for (std::size_t I = 1; I < Path.size(); ++I)
        {
            if (Path[I] == '/')
                Segments.emplace_back();
            else if (Path[I] != '~')
                Segments.back() += Path[I];
            else if (I + 1 < Path.size() && (Path[I + 1] == '0' || Path[I + 1] == '1'))
                Segments.back() += Path[++I] == '0' ? '~' : '/';
            else
                return std::nullopt;
        }
    }
    std::optional<std::string> Text;
    Walk(Parsed, Segments, 0, Text);
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // The walk copies the joined text at every step: quadratic, so the input is capped.
    if (Size > 8192)
        return -1;
    const std::vector<std::string> P = fuzz::SplitInput(Data, Size, 2);
    const std::string &Path = P[0], &Document = P[1];

    const std::optional<std::string> Got = JsonPathText(Document, Path);
    const std::optional<std::string> Expected = ReferenceText(Document, Path);
    fuzz::Require(Got.has_value() == Expected.has_value(),
                  "found or not at \"" + fuzz::Visible(Path) + "\" in \"" + fuzz::Visible(Document) + "\"");
    if (Got)
        fuzz::RequireEqual(*Got, *Expected, "text at \"" + fuzz::Visible(Path) + "\"");

    for (const bool Html : {false, true})
    {
        const TJsonAnswer Answer = AnalyseJsonAnswer(Document, Path, Path.substr(0, Size % 5), Html, 429, "x");
        fuzz::Require(Answer.Found || !Answer.Error.empty(), "an answer without translation has a message");
    }
    return 0;
}
