// The stream readers with any answer bytes, split anywhere: they must not crash, the text they
// hand out piece by piece must add up to their whole text, and how the bytes are split must not
// change what they read.
//
// Input: the first byte picks the way (even: event-stream, odd: JSON lines) and the status (a
// multiple of 3: 404), the second how far apart the cuts fall; the rest is the body.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "StreamReader.h"

namespace
{

struct TRead
{
    std::string Text;
    std::string Shown;
    std::string Error;
    bool Failed = false;
};

TRead Read(TStreamWay Way, int Status, const std::vector<std::string>& Pieces)
{
    TStreamReader Reader(Way);
    Reader.SetStatus(Status, "x");
    TRead Result;
    for (const std::string& Piece : Pieces)
        Result.Shown += Reader.Feed(Piece);
    Result.Shown += Reader.Finish();
    fuzz::Require(Reader.Ended(), "the reader has ended after Finish");
    Result.Text = Reader.Text();
    Result.Error = Reader.Error();
    Result.Failed = Reader.Failed();
    return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    if (Size < 2 || Size > 65536)
        return -1;
    const TStreamWay Way = Data[0] % 2 == 0 ? TStreamWay::EventStream : TStreamWay::JsonLines;
    const int Status = Data[0] % 3 == 0 ? 404 : 200;
    const std::size_t Step = 1 + Data[1] % 17;
    const std::string Body(reinterpret_cast<const char*>(Data) + 2, Size - 2);

    const TRead Whole = Read(Way, Status, {Body});
    std::vector<std::string> Pieces;
    for (std::size_t At = 0; At < Body.size(); At += Step)
        Pieces.push_back(Body.substr(At, Step));
    const TRead Split = Read(Way, Status, Pieces);

    for (const TRead* R : {&Whole, &Split}) {
        fuzz::RequireEqual(R->Shown, R->Text, "the pieces handed out add up to the text");
        fuzz::Require(R->Failed == !R->Error.empty(), "a failure has its reason, a success none");
    }
    fuzz::RequireEqual(Split.Text, Whole.Text, "the text of \"" + fuzz::Visible(Body) + "\" split every " +
                                                   std::to_string(Step));
    fuzz::RequireEqual(Split.Error, Whole.Error, "the error of \"" + fuzz::Visible(Body) + "\"");
    return 0;
}
