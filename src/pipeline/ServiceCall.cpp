/*
 * Runs one translation synchronously. Run composes the request, then either streams the answer
 * through RunStreamed or fetches it whole and reads the translation from the body. Every path
 * leaves through Finish, which stamps the elapsed time. Composition errors, timeouts and transfer
 * errors end up in Result.Error rather than being thrown. RunStreamed pumps the grabber's
 * dispatcher on this thread until the download stops, feeding each body piece to a stream reader
 * whose text and error become the result.
 */
#include "ServiceCall.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "AnswerReading.h"
#include "DictLookup.h"
#include "JsonAnswer.h"
#include "StreamReader.h"
#include "MultiHttpGrabber.h"
#include "PumpDispatcher.h"
#include "SimpleXml.h"
#include "TranslatorSelection.h"
#include "WholeFetch.h"

#include <chrono>
#include <utility>
#include <memory>

namespace
{

// "[LANGUAGE]" as the language menu would give it for the pair with this code.
std::string LanguageOf(const TSimpleXmlElem* Translator, const std::string& Pair)
{
    const TSimpleXmlElems* pairs = FindChildItems(Translator, KeyLangPair);
    // Walks the translator's pairs by position and returns the menu language of the first whose
    // code matches. With no pair children or no match, it returns the code passed through
    // UpperCaseAZ.
    for (int Position = 0; pairs && Position < pairs->Count(); ++Position)
        if (TTranslatorSelection::PairCode(Translator, Position) == Pair)
            return TTranslatorSelection::PairLanguage(Translator, Position);
    return UpperCaseAZ(Pair);
}

} // namespace

std::string TServiceCall::RememberedPair(const TSimpleXmlElem* Translator)
{
    return TTranslatorSelection::PairCode(Translator, TTranslatorSelection::RememberedPair(Translator));
}

TServiceCallResult TServiceCall::Run(const TSimpleXmlElem* Translator, const std::string& Pair,
                                     const std::string& Text, bool Reverse) const
{
    const auto Start = std::chrono::steady_clock::now();
    TServiceCallResult Result;
    // The single exit of Run: it captures Result by reference, so the time covers composing,
    // fetching and reading, and it returns a copy.
    const auto Finish = [&] {
        Result.Milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
        return Result;
    };

    TServiceRequest Request;
    try {
        // An empty Pair takes the remembered pair, which is itself empty when the translator has
        // none.
        const std::string Code = Pair.empty() ? RememberedPair(Translator) : Pair;
        Request = ComposeServiceRequest(Translator, LanguageOf(Translator, Code), Code, Text, Reverse);
    } catch (const std::exception& Error) {
        Result.Error = Error.what();
        return Finish();
    }

    const TAnswerWay Way = AnswerWayOf(Translator);
    // A streamed answer skips TotalTimeout; only the grabber's connect and idle limits bound it.
    if (Way.Stream != TStreamWay::None) {
        RunStreamed(Request, Translator, Result);
        return Finish();
    }

    const TWholeAnswer Whole = FetchWhole(
        [&](TMultiHttpGrabber& Grabber) { ApplyServiceRequest(Grabber, Request, DefaultAgent); }, ConnectTimeout,
        IdleTimeout, TotalTimeout);
    // A timeout is reported in preference to the transfer's own error text.
    if (Whole.TimedOut)
        Result.Error = "No whole answer within " + std::to_string(TotalTimeout) + " ms.";
    else if (!Whole.Error.empty())
        Result.Error = DictTransferError(Request.Url, Whole.Error);
    if (!Result.Error.empty())
        return Finish();

    const TAnswerAnalysis Answer = ReadAnswerBody(AnswerWayOf(Translator, Request), Whole.Body, Whole.StatusCode, Whole.ReasonPhrase);
    Result.Error = NoTranslationError(Answer, Whole.StatusCode, Whole.ReasonPhrase);
    // Ok follows the error text alone: an empty error means a translation was found.
    Result.Ok = Result.Error.empty();
    Result.Html = Answer.Html;
    Result.Text = Answer.Text;
    return Finish();
}

void TServiceCall::RunStreamed(const TServiceRequest& Request, const TSimpleXmlElem* Translator,
                               TServiceCallResult& Result) const
{
    const TAnswerWay Way = AnswerWayOf(Translator);
    TStreamReader Reader(Way.Stream, Way.TranslationPath);
    // The status must reach the reader before its first Feed, since Feed holds back the text of a
    // body whose status is 400 or more.
    bool StatusTaken = false;
    auto Dispatcher = std::make_shared<TPumpDispatcher>();
    TMultiHttpGrabber Grabber(Dispatcher);
    Grabber.Streamed = true;
    Grabber.ConnectTimeout = ConnectTimeout;
    Grabber.IdleTimeout = IdleTimeout;
    ApplyServiceRequest(Grabber, Request, DefaultAgent);
    const auto Show = [this](const std::string& Text) {
        if (!Text.empty() && OnText)
            OnText(Text);
    };
    Grabber.OnBodyPiece = [&](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Piece) {
        // std::exchange returns the old flag and sets it, so only the first piece passes the
        // status on.
        if (!std::exchange(StatusTaken, true))
            Reader.SetStatus(Sender->CurrentRequest()->StatusCode, Sender->CurrentRequest()->ReasonPhrase);
        Show(Reader.Feed(Piece));
        // The service said it was done: no need to wait for it to close the connection.
        if (Reader.Ended())
            Sender->Stop(UserData);
    };
    Grabber.OnStreamEnd = [&](TMultiHttpGrabber* Sender, int32_t, const std::string& Error) {
        // When the stream ends without any body piece, the status is taken here, but not a 0,
        // which means no response arrived.
        if (!StatusTaken && Sender->CurrentRequest()->StatusCode != 0)
            Reader.SetStatus(Sender->CurrentRequest()->StatusCode, Sender->CurrentRequest()->ReasonPhrase);
        Show(Reader.Finish(Error));
    };
    Grabber.Download(0);
    // Streamed downloads end only through OnStreamEnd or the Stop above.
    Dispatcher->PumpUntil([&] { return !Grabber.Working(); }, std::chrono::hours(24 * 365));
    // If pumping stops before the reader has ended, it is finished as a connection failure. The
    // check skips the call for a reader that has already ended.
    if (!Reader.Ended())
        Reader.Finish(std::string(TMultiHttpGrabber::UnableToConnect));
    Result.Ok = !Reader.Failed();
    Result.Error = Reader.Error();
    Result.Text = Reader.Text();
    // The page form is derived from the plain text, not from the raw stream.
    Result.Html = PlainTextToHtml(Reader.Text());
}
