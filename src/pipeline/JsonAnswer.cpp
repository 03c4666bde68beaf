#include "JsonAnswer.h"

#include "StrToHtml.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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

// Whether a node at Location is needed for the paths: on the way to one of them (Location is a
// start of it) or at or below a node one of them names (it is a start of Location). A segment
// "*" stands for any.
bool Needed(const std::vector<std::string>& Location, const std::vector<std::vector<std::string>>& Paths)
{
    for (const std::vector<std::string>& Path : Paths) {
        const std::size_t Common = std::min(Location.size(), Path.size());
        std::size_t I = 0;
        while (I < Common && (Path[I] == "*" || Path[I] == Location[I]))
            ++I;
        if (I == Common)
            return true;
    }
    return false;
}

// Builds the document from the parser's events, keeping only what the paths can reach: the nodes
// on the way to each and everything below the nodes they name. A large answer then costs the
// parser's own token buffer and little more. Array elements off the way stay as null, so that
// positions keep their meaning.
class TPathFilter : public nlohmann::json_sax<TJson>
{
public:
    TPathFilter(TJson& Root, std::vector<std::vector<std::string>> Paths) : FRoot(Root), FPaths(std::move(Paths)) {}

    bool null() override { return Value(TJson()); }
    bool boolean(bool Value_) override { return Value(TJson(Value_)); }
    bool number_integer(number_integer_t Value_) override { return Value(TJson(Value_)); }
    bool number_unsigned(number_unsigned_t Value_) override { return Value(TJson(Value_)); }
    bool number_float(number_float_t Value_, const string_t&) override { return Value(TJson(Value_)); }
    bool string(string_t& Value_) override
    {
        // Taken over from the parser's buffer only when it is kept.
        return Place([&] { return TJson(std::move(Value_)); });
    }
    bool binary(binary_t&) override { return Value(TJson()); }
    bool start_object(std::size_t) override { return Open(TJson::object()); }
    bool start_array(std::size_t) override { return Open(TJson::array()); }
    bool key(string_t& Key) override
    {
        if (FSkipped == 0)
            FFrames.back().Key = Key;
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct TFrame
    {
        TJson* Node;
        std::vector<std::string> Location;
        std::string Key;
        std::size_t Next = 0;
    };

    bool Value(TJson&& Node)
    {
        return Place([&] { return std::move(Node); });
    }

    // The location of the value that comes next.
    std::vector<std::string> NextLocation() const
    {
        if (FFrames.empty())
            return {};
        const TFrame& Parent = FFrames.back();
        std::vector<std::string> Location = Parent.Location;
        Location.push_back(Parent.Node->is_array() ? std::to_string(Parent.Next) : Parent.Key);
        return Location;
    }

    // Puts the value made by Make where it belongs, when it is needed; returns the node placed.
    template <class F> TJson* Put(bool Keep, F&& Make)
    {
        if (FFrames.empty()) {
            FRoot = Keep ? Make() : TJson();
            return &FRoot;
        }
        TFrame& Parent = FFrames.back();
        if (Parent.Node->is_array()) {
            ++Parent.Next;
            Parent.Node->push_back(Keep ? Make() : TJson());
            return &Parent.Node->back();
        }
        if (!Keep)
            return nullptr;
        TJson& Slot = (*Parent.Node)[Parent.Key];
        Slot = Make();
        return &Slot;
    }

    template <class F> bool Place(F&& Make)
    {
        if (FSkipped == 0)
            Put(Needed(NextLocation(), FPaths), Make);
        return true;
    }

    bool Open(TJson&& Empty)
    {
        if (FSkipped > 0) {
            ++FSkipped;
            return true;
        }
        std::vector<std::string> Location = NextLocation();
        if (!Needed(Location, FPaths)) {
            Put(false, [] { return TJson(); });
            FSkipped = 1;
            return true;
        }
        TJson* Node = Put(true, [&] { return std::move(Empty); });
        FFrames.push_back({Node, std::move(Location), std::string(), 0});
        return true;
    }

    bool Close()
    {
        if (FSkipped > 0)
            --FSkipped;
        else
            FFrames.pop_back();
        return true;
    }

    TJson& FRoot;
    std::vector<std::vector<std::string>> FPaths;
    std::vector<TFrame> FFrames;
    // The depth inside a container that is not needed, 0 outside of one.
    std::size_t FSkipped = 0;
};

// The document with what the paths can reach, or a discarded value for text that is not JSON.
template <class TInput> TJson Parse(TInput&& Document, const std::vector<std::string>& Paths)
{
    std::vector<std::vector<std::string>> Wanted;
    for (const std::string& Path : Paths)
        if (const auto Parts = Segments(Path))
            Wanted.push_back(*Parts);
    TJson Root;
    TPathFilter Filter(Root, std::move(Wanted));
    if (!TJson::sax_parse(std::forward<TInput>(Document), &Filter))
        return TJson(TJson::value_t::discarded);
    return Root;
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
    const TJson Parsed = Parse(Document, {Path});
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

// The paths an answer is read at: an empty error path reads nothing, where an empty translation
// path is the whole document.
std::vector<std::string> WantedPaths(const std::string& TranslationPath, const std::string& ErrorPath)
{
    if (ErrorPath.empty())
        return {TranslationPath};
    return {TranslationPath, ErrorPath};
}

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
    return AnalyseParsed(Parse(Body, WantedPaths(TranslationPath, ErrorPath)), TranslationPath, ErrorPath, TextIsHtml,
                         StatusCode, ReasonPhrase);
}

TJsonAnswer AnalyseJsonAnswer(std::istream& Body, const std::string& TranslationPath, const std::string& ErrorPath,
                              bool TextIsHtml, int StatusCode, const std::string& ReasonPhrase)
{
    return AnalyseParsed(Parse(Body, WantedPaths(TranslationPath, ErrorPath)), TranslationPath, ErrorPath, TextIsHtml,
                         StatusCode, ReasonPhrase);
}

std::string NoTranslationMessage(int StatusCode, const std::string& ReasonPhrase)
{
    if (StatusCode >= 400)
        return std::to_string(StatusCode) + (ReasonPhrase.empty() ? "" : " " + ReasonPhrase);
    return NoTranslationText;
}
