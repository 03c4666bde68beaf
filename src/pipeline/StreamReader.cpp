#include "StreamReader.h"

#include "JsonAnswer.h"
#include "ThinkBlock.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace
{

using json = nlohmann::json;

// What is kept of a body that is no stream, to read it whole at the end: more than any error
// answer or whole chat answer holds.
constexpr std::size_t WholeLimit = 1024 * 1024;

const char* DefaultTextPath(TStreamWay Way)
{
    return Way == TStreamWay::JsonLines ? "/message/content" : "/choices/0/delta/content";
}

// The string at Path of Document, or nothing.
const json* StringAt(const json& Document, const std::string& Path)
{
    try {
        const json::json_pointer Pointer(Path);
        if (Document.contains(Pointer)) {
            const json& Value = Document.at(Pointer);
            if (Value.is_string())
                return &Value;
        }
    } catch (const json::exception&) {
    }
    return nullptr;
}

// The service's own words in an error answer: OpenAI's {"error":{"message":...}}, Ollama's
// {"error":"..."}, and "message" or "detail" of others.
std::string ErrorWords(const json& Document)
{
    if (!Document.is_object())
        return {};
    for (const char* Path : {"/error/message", "/error", "/message", "/detail"})
        if (const json* Words = StringAt(Document, Path); Words && !Words->get_ref<const std::string&>().empty())
            return Words->get<std::string>();
    return {};
}

// Ollama names a model it does not have; the user's next step is to fetch it.
std::string WithPullHint(const std::string& Words)
{
    const std::string Open = "model '";
    const std::string Close = "' not found";
    const std::size_t Start = Words.find(Open);
    const std::size_t End = Start == std::string::npos ? Start : Words.find(Close, Start + Open.size());
    if (End == std::string::npos)
        return Words;
    return Words + ": " + PullModelHint + Words.substr(Start + Open.size(), End - Start - Open.size());
}

} // namespace

TStreamWay StreamWayOf(const std::string& AnswerName)
{
    if (AnswerName == AnswerEventStream)
        return TStreamWay::EventStream;
    if (AnswerName == AnswerJsonLines)
        return TStreamWay::JsonLines;
    return TStreamWay::None;
}

TStreamReader::TStreamReader(TStreamWay Way, const std::string& TextPath)
    : FWay(Way), FTextPath(TextPath.empty() ? DefaultTextPath(Way) : TextPath)
{
}

void TStreamReader::SetStatus(int StatusCode, const std::string& ReasonPhrase)
{
    FStatus = StatusCode;
    FReason = ReasonPhrase;
}

std::string TStreamReader::Feed(const char* Data, std::size_t Size)
{
    if (FEnded || Size == 0)
        return {};
    FBytesRead += Size;
    if (!FStreamSeen && FWhole.size() < WholeLimit)
        FWhole.append(Data, std::min(Size, WholeLimit - FWhole.size()));
    // An error answer is one JSON document, read at the end.
    if (FStatus >= 400)
        return {};
    const std::size_t Before = FText.size();
    const char* End = Data + Size;
    const char* Start = Data;
    // The unfinished line of the last piece goes on with this one.
    if (!FPending.empty()) {
        const char* Break = static_cast<const char*>(std::memchr(Start, '\n', End - Start));
        if (!Break) {
            FPending.append(Start, End);
            return {};
        }
        FPending.append(Start, Break);
        Start = Break + 1;
        const std::string Whole = std::move(FPending);
        FPending.clear();
        Line(Whole.data(), Whole.data() + Whole.size());
    }
    while (!FEnded && Start < End) {
        const char* Break = static_cast<const char*>(std::memchr(Start, '\n', End - Start));
        if (!Break) {
            FPending.assign(Start, End);
            break;
        }
        Line(Start, Break);
        Start = Break + 1;
    }
    if (!FEnded)
        Visible(false);
    return FText.substr(Before);
}

void TStreamReader::Line(const char* Begin, const char* End)
{
    if (End > Begin && End[-1] == '\r')
        --End;
    if (FWay == TStreamWay::EventStream) {
        // Other fields (event:, id:, retry:) and comments (":") carry no text.
        if (End - Begin < 5 || std::memcmp(Begin, "data:", 5) != 0)
            return;
        Begin += 5;
        if (Begin < End && *Begin == ' ')
            ++Begin;
        const std::string Data(Begin, End);
        if (Data == "[DONE]") {
            FStreamSeen = true;
            Done();
            return;
        }
        Chunk(Data);
    } else {
        Chunk(std::string(Begin, End));
    }
}

void TStreamReader::Chunk(const std::string& Text)
{
    // A line that is not JSON (a blank line, a proxy's notice) carries nothing.
    const json Document = json::parse(Text, nullptr, false);
    if (Document.is_discarded() || !Document.is_object())
        return;
    FStreamSeen = true;
    FWhole.clear();
    if (Document.contains("error") && !Document.at("error").is_null()) {
        const std::string Words = ErrorWords(Document);
        Fail(WithPullHint(Words.empty() ? Document.at("error").dump() : Words));
        return;
    }
    if (const json* Piece = StringAt(Document, FTextPath))
        FRaw += Piece->get_ref<const std::string&>();
    if (FWay == TStreamWay::JsonLines) {
        if (Document.value("done", false))
            Done();
    } else if (const json* Reason = StringAt(Document, "/choices/0/finish_reason")) {
        FFinishSeen = !Reason->get_ref<const std::string&>().empty();
    }
}

void TStreamReader::Fail(const std::string& Error)
{
    Visible(true);
    FFailed = true;
    FEnded = true;
    FError = Error;
}

void TStreamReader::Done()
{
    Visible(true);
    FEnded = true;
    if (FText.empty()) {
        FFailed = true;
        FError = NoTranslationText;
    }
}

std::string TStreamReader::Visible(bool Final)
{
    const std::size_t Think = ThinkBlockLength(FRaw, Final);
    if (Think == std::string::npos)
        return {};
    const std::size_t Before = FText.size();
    if (FRaw.size() > Think + Before)
        FText.append(FRaw, Think + Before, std::string::npos);
    return FText.substr(Before);
}

void TStreamReader::ReadWhole()
{
    const json Document = json::parse(FWhole, nullptr, false);
    const std::string Words = Document.is_discarded() ? std::string() : ErrorWords(Document);
    if (FStatus >= 400 || !Words.empty()) {
        Fail(Words.empty() ? NoTranslationMessage(FStatus, FReason) : WithPullHint(Words));
        return;
    }
    // A server that ignored "stream": a whole chat answer.
    if (!Document.is_discarded())
        for (const char* Path : {"/choices/0/message/content", "/message/content"})
            if (const json* Whole = StringAt(Document, Path)) {
                FRaw = Whole->get<std::string>();
                Done();
                return;
            }
    Fail(NoTranslationText);
}

std::string TStreamReader::Finish(const std::string& TransferError)
{
    if (FEnded)
        return {};
    const std::size_t Before = FText.size();
    // The last line may come without a line end.
    if (!FPending.empty() && FStatus < 400) {
        const std::string Last = std::move(FPending);
        FPending.clear();
        Line(Last.data(), Last.data() + Last.size());
    }
    if (!FEnded) {
        if (!TransferError.empty())
            Fail(TransferError);
        else if (!FStreamSeen)
            ReadWhole();
        else if (FFinishSeen)
            Done();
        else
            Fail(BrokenOffText);
    }
    return FText.substr(Before);
}
