#pragma once

#include "RepaintThrottle.h"
#include "RequestListener.h"

#include <functional>
#include <string>

class TTranslationRequests;

// The window's side of a streamed answer: the result pane shows the text as it grows (painted
// at most every RepaintThrottle interval), a stopped one with its mark, and the window's
// Translate command turns into Stop while an answer to the window streams in.
class TStreamedResultView : public TRequestListener
{
public:
    explicit TStreamedResultView(TTranslationRequests& Requests, TGuardHook::TGuard Guard);

    // Shows Html in the result pane, read the way of Request's service.
    std::function<void(const TSentRequest& Request, const std::string& Html)> OnShow;
    // Whether an answer to the window streams in (Translate is Stop meanwhile) has changed.
    std::function<void(bool Streaming)> OnStreaming;
    // Says a word in the status line.
    std::function<void(const std::string& Text)> OnStatus;

    void RequestSending(const TSentRequest& Request) override;
    void RequestText(const TSentRequest& Request, const std::string& TextSoFar) override;
    void RequestAnswered(const TSentRequest&, const TAnswerAnalysis&, const std::string&) override;
    void RequestFailed(const TSentRequest&, const std::string&, const std::string&) override;
    void RequestStopped(const TSentRequest& Request, const std::string& TextSoFar) override;
    void RequestDone(const TSentRequest&, bool) override;

    // The text as it shows after a stop.
    static std::string MarkStopped(const std::string& TextSoFar);

private:
    void Paint();
    void SetStreaming(bool Streaming);

    TTranslationRequests& FRequests;
    TRepaintThrottle FThrottle;
    TSentRequest FRequest;
    std::string FText;
    bool FStreaming = false;
};
