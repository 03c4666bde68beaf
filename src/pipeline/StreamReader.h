#pragma once

// Reading a language model's answer as it streams in. Two answer ways, named in the translator's
// answer element:
//   "event-stream": server-sent events (OpenAI-compatible servers: llama.cpp, LM Studio, hosted
//                   ones): "data: {json}" lines, the text the concatenation of every chunk's
//                   /choices/0/delta/content, the end "data: [DONE]" (or a finish_reason).
//   "json-lines":   one JSON object a line (Ollama's native chat): the text at /message/content,
//                   the end "done": true, and a line {"error": "..."} at any point.
// A translationpath element replaces the way's text path.
//
// The reader takes the bytes as the network splits them (a piece may end inside a line, a JSON
// string or a UTF-8 character) and hands back the text that has become visible. A reasoning
// block at the start ("<think>...</think>") is never visible. An answer with a status of 400 or
// more, or one that is no stream at all, is read whole at the end: its error in the service's
// own words, or a whole chat answer's text.
//
//   TStreamReader Reader(StreamWayOf("json-lines"));
//   Reader.SetStatus(Sender->CurrentRequest()->StatusCode, ...);   // with the first piece
//   Show(Reader.Feed(Piece));          // as each piece arrives; the new text, maybe empty
//   if (Reader.Ended()) ...            // the service said it was done, or sent an error
//   Reader.Finish(TransferError);      // when the body ends; Failed()/Error()/Text()

#include <cstddef>
#include <string>

enum class TStreamWay { None, EventStream, JsonLines };

inline constexpr const char* AnswerEventStream = "event-stream";
inline constexpr const char* AnswerJsonLines = "json-lines";
inline constexpr const char* BrokenOffText = "The answer broke off before the service finished it.";
inline constexpr const char* PullModelHint = "pull it first: ollama pull ";

// The way an answer element names; None for any other (a whole answer).
TStreamWay StreamWayOf(const std::string& AnswerName);

class TStreamReader
{
public:
    explicit TStreamReader(TStreamWay Way, const std::string& TextPath = std::string());

    // The answer's status; before the first piece. Without it the answer counts as 200 OK.
    void SetStatus(int StatusCode, const std::string& ReasonPhrase);

    // Takes the next piece of the body and returns the text that became visible by it. Pieces
    // after the end are ignored.
    std::string Feed(const char* Data, std::size_t Size);
    std::string Feed(const std::string& Piece) { return Feed(Piece.data(), Piece.size()); }

    // The body has ended; TransferError is the download's failure (a time-out, a dropped
    // connection, the size cap), empty for a clean end. Returns the text that became visible. An
    // end before the service said it was done, or without any text, is a failure; what came so
    // far stays.
    std::string Finish(const std::string& TransferError = std::string());

    // The service said it was done or sent an error, or Finish ran.
    bool Ended() const { return FEnded; }
    bool Failed() const { return FFailed; }
    // Why it failed: the service's own words, or the download's.
    const std::string& Error() const { return FError; }
    // The visible text so far; at the end the whole translation.
    const std::string& Text() const { return FText; }
    // Body bytes taken.
    std::size_t BytesRead() const { return FBytesRead; }

private:
    void Line(const char* Begin, const char* End);
    void Chunk(const std::string& Json);
    void Fail(const std::string& Error);
    void Done();
    std::string Visible(bool Final);
    void ReadWhole();

    TStreamWay FWay;
    std::string FTextPath;
    int FStatus = 200;
    std::string FReason = "OK";
    // The model's text as sent, reasoning block included, and how much of it was handed out.
    std::string FRaw;
    std::string FText;
    // The unfinished last line.
    std::string FPending;
    // The start of the body, while no line of a stream has been read: read whole at the end.
    std::string FWhole;
    bool FStreamSeen = false;
    bool FEnded = false;
    bool FFailed = false;
    bool FFinishSeen = false;
    std::string FError;
    std::size_t FBytesRead = 0;
};
