#pragma once

// The life of every translation request, from the text to its outcome: composes the request
// from the current service, sends it through the grabber (made at the first request, which
// loads the transfer library), keeps the requests whose answers are still to come, reads each
// answer the way of the service it went to, records the history, and tells its listeners (see
// RequestListener.h for the order). The window and the pop-up are listeners; nothing here knows
// a widget.

#include "DirectionChoice.h"
#include "HistoryRecall.h"
#include "MadeOnFirstUse.h"
#include "MultiHttpGrabber.h"
#include "RequestListener.h"
#include "SentRequests.h"
#include "StreamReader.h"
#include "TranslationHistory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDispatcher;
class TTranslatorSelection;

// What to translate, and where the outcome goes.
struct TRequestAsk
{
    std::string Text;
    bool Reverse = false;
    // The current service's pair to use for this request only; -1 for the current pair.
    int PairPosition = -1;
    TRequestOrigin Origin = TRequestOrigin::Window;
    // For a replace: the window to paste into.
    std::uint32_t ReplaceTarget = 0;
    // Said in the status line once the translation is done.
    std::string Note;
};

// The ask for Text the way a text's language chose (Choice), Note said after the choice's own.
TRequestAsk AskFor(const std::string& Text, const TDirectionChoice& Choice, const std::string& Note = {});

class TTranslationRequests
{
    // First, so that the recall below can be made on it.
    std::unique_ptr<TTranslationHistory> FHistory;

public:
    // Runs a grabber event (and everything its listeners do) so that a failure is shown and goes
    // no further.
    using TGuard = std::function<void(const std::function<void()>& Fn)>;
    using TMakeDispatcher = std::function<std::shared_ptr<TDispatcher>()>;

    TTranslationRequests(TTranslatorSelection& Selection, std::string AnswerFileName, TMakeDispatcher MakeDispatcher,
                         TGuard Guard, std::unique_ptr<TTranslationHistory> History);
    ~TTranslationRequests();
    TTranslationRequests(const TTranslationRequests&) = delete;
    TTranslationRequests& operator=(const TTranslationRequests&) = delete;

    // Listeners hear of requests in the order they were added.
    void Listen(TRequestListener& Listener);
    void Unlisten(TRequestListener& Listener);

    // Sends Ask with the current service. Returns the languages the text goes from and to; both
    // empty when nothing was sent (no current service, or a request that cannot be built).
    TPairCodes Send(const TRequestAsk& Ask);

    // Requests whose answers are still to come.
    std::size_t Running() const { return FSentRequests.Count(); }

    // Whether a streamed answer to a request from Origin is still coming.
    bool Streaming(TRequestOrigin Origin) const;
    // Stops every streamed answer to a request from Origin at once: its connection is closed and
    // its listeners hear RequestStopped with the text so far. Returns whether there was one.
    // A new request from the same place stops them too.
    bool StopStreams(TRequestOrigin Origin);

    TTranslationHistory& History() { return *FHistory; }
    const TTranslationHistory& History() const { return *FHistory; }
    // Up and Down in the input field.
    THistoryRecall Recall{*FHistory};

    // The entry of the newest request's text and the newest result, with the current service
    // and pair; nothing for an empty text.
    void AddHistoryEntry();

    // The newest request's text, and the newest answer: the result page's text, and its plain
    // text when it came the JSON way (what Copy and Look Up take; empty after a page result).
    std::string FQuery;
    std::string FResult;
    std::optional<std::string> FResultText;
    // The language the newest request translated into: the voice of Speak Translation.
    std::string FResultLanguage;

    // The newest result as UTF-8 text: the JSON way's text, else the page's bytes read in
    // Charset (the current service's).
    std::string ResultAsText(const std::string& Charset) const;

private:
    std::unique_ptr<TMultiHttpGrabber> MakeGrabber();
    // How a request ended; it has left the running ones already.
    void Answer(TSentRequest Request, const TAnswerAnalysis& Answer);
    void Fail(TSentRequest Request, const std::string& Error, const std::string& Status = {});
    void Done(const TSentRequest& Request, bool Answered);
    // A streamed answer, piece by piece and at its end (Error empty for a clean one).
    void StreamPiece(TMultiHttpGrabber& Sender, int32_t Id, const std::string& Piece);
    void EndStream(TMultiHttpGrabber& Sender, int32_t Id, const std::string& Error);
    template <class Fn>
    void Tell(const Fn& Call);

    TTranslatorSelection& FSelection;
    std::string FAnswerFileName;
    TMakeDispatcher FMakeDispatcher;
    TGuard FGuard;
    TSentRequests FSentRequests;
    std::vector<TRequestListener*> FListeners;
    // The readers of the streamed answers still coming, by the number of their request.
    struct TRunningStream
    {
        TStreamReader Reader;
        bool StatusTaken = false;
    };
    std::map<int32_t, TRunningStream> FStreams;

public:
    // Made at the first request, which loads the transfer library with it. Last, so that it goes
    // first: no grabber event can reach a request list or a listener that is gone.
    TMadeOnFirstUse<TMultiHttpGrabber> Grabber{[this] { return MakeGrabber(); }};
};
