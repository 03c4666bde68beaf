#pragma once

#include "AnswerReading.h"
#include "SentRequests.h"

#include <string>

// What a listener of TTranslationRequests hears of each request, always in this order:
//   RequestSending   once, before the download starts;
//   RequestStatus    any number of times while it runs (the grabber's steps);
//   RequestText      for a streamed answer, each time more of its text has come (TextSoFar is
//                    all of it so far, not the new part), mixed with the status events;
//   RequestAnswered  or RequestFailed, or RequestStopped (a streamed answer the user stopped),
//                    once;
//   RequestDone      once, last.
// A request that cannot even be built hears RequestFailed and RequestDone only. A failure may be
// told before Send returns (the grabber refuses an address at once). The request has left the
// list of running ones before any of its listeners hears that it ended, so a listener may look
// at Running() and may open a modal box: another request's events can arrive meanwhile.
class TRequestListener
{
public:
    virtual ~TRequestListener() = default;

    virtual void RequestSending(const TSentRequest&) {}
    virtual void RequestStatus(const std::string& /*Text*/) {}
    // Answer holds the translation; FileName is where the answer's page is written.
    virtual void RequestAnswered(const TSentRequest&, const TAnswerAnalysis& /*Answer*/, const std::string& /*FileName*/)
    {
    }
    // Error is the failure's own text; Status what the status line says of it.
    virtual void RequestFailed(const TSentRequest&, const std::string& /*Error*/, const std::string& /*Status*/) {}
    // The text so far of a streamed answer; the whole text comes again with RequestAnswered.
    virtual void RequestText(const TSentRequest&, const std::string& /*TextSoFar*/) {}
    // A streamed answer stopped before its end (a new request, Esc, Stop): its connection is
    // closed, TextSoFar is all that came, and nothing of it goes to the history. RequestDone
    // follows with Answered false.
    virtual void RequestStopped(const TSentRequest&, const std::string& /*TextSoFar*/) {}
    virtual void RequestDone(const TSentRequest&, bool /*Answered*/) {}
};
