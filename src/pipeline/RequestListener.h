#pragma once

#include "AnswerReading.h"
#include "SentRequests.h"

#include <string>

// What a listener of TTranslationRequests hears of each request, always in this order:
//   RequestSending   once, before the download starts;
//   RequestStatus    any number of times while it runs (the grabber's steps);
//   RequestAnswered  or RequestFailed, once;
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
    virtual void RequestDone(const TSentRequest&, bool /*Answered*/) {}
};
