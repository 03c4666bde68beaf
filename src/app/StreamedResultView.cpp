/*
 * Turns request events into paints of the result pane and Translate/Stop changes. Text pieces are
 * stored and painted through the throttle. An answer cancels the pending paint, a failure flushes
 * it, and a stop paints at once with its mark. The streaming state follows window requests that
 * stream and is reported only when it changes.
 */
#include "StreamedResultView.h"

#include "JsonAnswer.h"
#include "ProgressTexts.h"
#include "TranslationRequests.h"

#include <utility>

TStreamedResultView::TStreamedResultView(TTranslationRequests& Requests, TGuardHook::TGuard Guard)
    : FRequests(Requests), FThrottle([this] { Paint(); })
{
    FThrottle.SetGuard(std::move(Guard));
}

std::string TStreamedResultView::MarkStopped(const std::string& TextSoFar)
{
    // "" gives the mark alone; "Hola" gives "Hola", a line end, then the mark.
    return TextSoFar.empty() ? std::string(StoppedMark) : TextSoFar + "\n" + StoppedMark;
}

void TStreamedResultView::RequestSending(const TSentRequest& Request)
{
    // The request is not among the running ones yet.
    if (Request.Origin == TRequestOrigin::Window && Request.Way.Stream != TStreamWay::None)
        SetStreaming(true);
}

void TStreamedResultView::RequestText(const TSentRequest& Request, const std::string& TextSoFar)
{
    FRequest = Request;
    FText = TextSoFar;
    FThrottle.Request();
}

void TStreamedResultView::RequestAnswered(const TSentRequest&, const TAnswerAnalysis&, const std::string&)
{
    // The window shows the whole text at once.
    FThrottle.Cancel();
}

void TStreamedResultView::RequestFailed(const TSentRequest&, const std::string&, const std::string&)
{
    // What came before the failure stays; the failure goes to the status line.
    FThrottle.Flush();
}

void TStreamedResultView::RequestStopped(const TSentRequest& Request, const std::string& TextSoFar)
{
    // A pending throttled paint is dropped; the direct paint below shows the marked text.
    FThrottle.Cancel();
    FRequest = Request;
    FText = MarkStopped(TextSoFar);
    Paint();
    if (OnStatus)
        OnStatus(StoppedStatusText);
}

void TStreamedResultView::RequestDone(const TSentRequest&, bool)
{
    // Asks whether any window stream still runs, so one ending does not turn Stop back while
    // another is still streaming.
    SetStreaming(FRequests.Streaming(TRequestOrigin::Window));
}

void TStreamedResultView::Paint()
{
    if (OnShow)
        OnShow(FRequest, PlainTextToHtml(FText));
}

void TStreamedResultView::SetStreaming(bool Streaming)
{
    // std::exchange returns the old value, so the callback fires only on a real change.
    if (std::exchange(FStreaming, Streaming) != Streaming && OnStreaming)
        OnStreaming(Streaming);
}
