#include "JsonAnswer.h"

#include "StrToHtml.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <vector>

namespace
{

using TJson = nlohmann::ordered_json;

// The pointer's segments, unescaped; nothing for a text that is not a pointer.
std::optional<std::vector<std::string>> Segments(const std::string& Path)
{
    std::vector<std::string> Result;
    if (Path.empty())
        return Result;
    if (Path[0] != '/')
        return std::nullopt;
    std::string Segment;
    for (std::size_t I = 1; I <= Path.size(); ++I) {
        if (I == Path.size() || Path[I] == '/') {
            Result.push_back(Segment);
            Segment.clear();
        } else if (Path[I] == '~') {
            if (I + 1 == Path.size() || (Path[I + 1] != '0' && Path[I + 1] != '1'))
                return std::nullopt;
            Segment.push_back(Path[++I] == '0' ? '~' : '/');
        } else {
            Segment.push_back(Path[I]);
        }
    }
    return Result;
}

// The array position a segment names: "0" or digits without a leading zero, below Size.
std::optional<std::size_t> ArrayIndex(const std::string& Segment, std::size_t Size)
{
    if (Segment.empty() || Segment.size() > 18 || (Segment.size() > 1 && Segment[0] == '0'))
        return std::nullopt;
    for (char C : Segment)
        if (C < '0' || C > '9')
            return std::nullopt;
    const std::size_t Index = std::strtoull(Segment.c_str(), nullptr, 10);
    return Index < Size ? std::optional<std::size_t>(Index) : std::nullopt;
}

// The nodes that Path reaches in Document, in document order; nothing for a text that is not a
// pointer.
std::optional<std::vector<const TJson*>> PathNodes(const TJson& Document, const std::string& Path)
{
    const auto Parts = Segments(Path);
    if (!Parts)
        return std::nullopt;
    // Walked level by level: the nodes reached so far, in document order.
    std::vector<const TJson*> Reached{&Document};
    for (const std::string& Segment : *Parts) {
        std::vector<const TJson*> Next;
        for (const TJson* Node : Reached) {
            if (Segment == "*" && (Node->is_array() || Node->is_object())) {
                for (const TJson& Child : *Node)
                    Next.push_back(&Child);
            } else if (Node->is_object()) {
                const auto Member = Node->find(Segment);
                if (Member != Node->end())
                    Next.push_back(&*Member);
            } else if (Node->is_array()) {
                if (const auto Index = ArrayIndex(Segment, Node->size()))
                    Next.push_back(&(*Node)[*Index]);
            }
        }
        Reached.swap(Next);
    }
    return Reached;
}

std::optional<std::string> PathText(const TJson& Document, const std::string& Path)
{
    const auto Reached = PathNodes(Document, Path);
    if (!Reached)
        return std::nullopt;
    std::string Text;
    bool Found = false;
    for (const TJson* Node : *Reached) {
        if (Node->is_string())
            Text += Node->get_ref<const std::string&>();
        else if (Node->is_number() || Node->is_boolean())
            Text += Node->dump();
        else
            continue;
        Found = true;
    }
    return Found ? std::optional<std::string>(std::move(Text)) : std::nullopt;
}

// The first non-empty string in Node, depth first in document order.
std::string FirstMessage(const TJson& Node)
{
    if (Node.is_string())
        return Node.get_ref<const std::string&>();
    if (Node.is_array() || Node.is_object())
        for (const TJson& Child : Node)
            if (std::string Message = FirstMessage(Child); !Message.empty())
                return Message;
    return std::string();
}

// The service's refusal at Path: only a message counts. A string gives itself, an object or an
// array the first non-empty string it holds; a number, true, false and null are a service's
// flags and codes ({"error": false}), not its words.
std::string ErrorMessage(const TJson& Document, const std::string& Path)
{
    std::string Message;
    if (const auto Reached = PathNodes(Document, Path))
        for (const TJson* Node : *Reached)
            Message += FirstMessage(*Node);
    return Message;
}

TJson Parse(const std::string& Document)
{
    // Without exceptions: text that is not JSON gives a "discarded" value.
    return TJson::parse(Document, nullptr, false);
}

TJson Parse(std::istream& Document)
{
    return TJson::parse(Document, nullptr, false);
}

void AppendUtf8(std::string& Out, unsigned long Code)
{
    if (Code < 0x80) {
        Out.push_back(static_cast<char>(Code));
    } else if (Code < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | (Code >> 6)));
        Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    } else if (Code < 0x10000) {
        Out.push_back(static_cast<char>(0xE0 | (Code >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xF0 | (Code >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((Code >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    }
}

// The character a reference's name (between "&" and ";") stands for, or nothing.
std::optional<unsigned long> ReferenceCode(const std::string& Name)
{
    // The request's conversion table first, so that a reference means the same character in a
    // request and in an answer; its bytes are Latin-1 characters.
    if (const int Byte = TStrToHtml::EntityCharacter("&" + Name + ";"); Byte >= 0)
        return static_cast<unsigned long>(Byte);
    static const std::pair<const char*, unsigned long> Named[] = {{"amp", '&'}, {"apos", '\''}, {"nbsp", 0xA0}};
    for (const auto& [Key, Code] : Named)
        if (Name == Key)
            return Code;
    if (Name.size() < 2 || Name[0] != '#')
        return std::nullopt;
    const bool Hex = Name[1] == 'x' || Name[1] == 'X';
    const std::string Digits = Name.substr(Hex ? 2 : 1);
    if (Digits.empty() || Digits.size() > 8)
        return std::nullopt;
    char* End = nullptr;
    const unsigned long Code = std::strtoul(Digits.c_str(), &End, Hex ? 16 : 10);
    if (*End != '\0' || Digits[0] == '-' || Digits[0] == '+' || Code == 0 || Code > 0x10FFFF ||
        (Code >= 0xD800 && Code <= 0xDFFF))
        return std::nullopt;
    return Code;
}

} // namespace

std::optional<std::string> JsonPathText(const std::string& Document, const std::string& Path)
{
    const TJson Parsed = Parse(Document);
    if (Parsed.is_discarded())
        return std::nullopt;
    return PathText(Parsed, Path);
}

std::string PlainTextToHtml(const std::string& Text)
{
    std::string Html;
    Html.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        switch (Text[I]) {
        case '&': Html += "&amp;"; break;
        case '<': Html += "&lt;"; break;
        case '>': Html += "&gt;"; break;
        case '"': Html += "&quot;"; break;
        case '\r':
            if (I + 1 < Text.size() && Text[I + 1] == '\n')
                break;
            Html += "<br>";
            break;
        case '\n': Html += "<br>"; break;
        default: Html.push_back(Text[I]);
        }
    }
    return Html;
}

std::string HtmlReferencesToText(const std::string& Html)
{
    std::string Text;
    Text.reserve(Html.size());
    std::size_t I = 0;
    while (I < Html.size()) {
        const std::size_t Semicolon = Html[I] == '&' ? Html.find(';', I + 1) : std::string::npos;
        const auto Code = Semicolon != std::string::npos && Semicolon - I <= 10
                              ? ReferenceCode(Html.substr(I + 1, Semicolon - I - 1))
                              : std::nullopt;
        if (Code) {
            AppendUtf8(Text, *Code);
            I = Semicolon + 1;
        } else {
            Text.push_back(Html[I++]);
        }
    }
    return Text;
}

namespace
{

TJsonAnswer AnalyseParsed(const TJson& Parsed, const std::string& TranslationPath, const std::string& ErrorPath,
                          bool TextIsHtml, int StatusCode, const std::string& ReasonPhrase)
{
    TJsonAnswer Answer;
    if (!Parsed.is_discarded()) {
        if (!ErrorPath.empty())
            Answer.Error = ErrorMessage(Parsed, ErrorPath);
        if (Answer.Error.empty()) {
            if (const auto Text = PathText(Parsed, TranslationPath)) {
                Answer.Found = true;
                Answer.Html = TextIsHtml ? *Text : PlainTextToHtml(*Text);
                Answer.Text = TextIsHtml ? HtmlReferencesToText(*Text) : *Text;
                return Answer;
            }
        }
    }
    if (Answer.Error.empty())
        Answer.Error = NoTranslationMessage(StatusCode, ReasonPhrase);
    return Answer;
}

} // namespace

TJsonAnswer AnalyseJsonAnswer(const std::string& Body, const std::string& TranslationPath,
                              const std::string& ErrorPath, bool TextIsHtml, int StatusCode,
                              const std::string& ReasonPhrase)
{
    return AnalyseParsed(Parse(Body), TranslationPath, ErrorPath, TextIsHtml, StatusCode, ReasonPhrase);
}

TJsonAnswer AnalyseJsonAnswer(std::istream& Body, const std::string& TranslationPath, const std::string& ErrorPath,
                              bool TextIsHtml, int StatusCode, const std::string& ReasonPhrase)
{
    return AnalyseParsed(Parse(Body), TranslationPath, ErrorPath, TextIsHtml, StatusCode, ReasonPhrase);
}

std::string NoTranslationMessage(int StatusCode, const std::string& ReasonPhrase)
{
    if (StatusCode >= 400)
        return std::to_string(StatusCode) + (ReasonPhrase.empty() ? "" : " " + ReasonPhrase);
    return NoTranslationText;
}
