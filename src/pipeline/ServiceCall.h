#pragma once

// One translation from start to end with no window, no event loop and no display: composes the
// translator's request, downloads the answer on the calling thread's behalf (the grabber's worker
// hands over to this thread, which waits), and finds the translation the page ways or the JSON
// way. For the command line: checking services, printing a translation.
//
//   TServiceCall Call;
//   TServiceCallResult R = Call.Run(Translator, "", "Hello");   // the remembered pair
//   if (R.Ok) puts(R.Text.c_str()); else puts(R.Error.c_str());

#include "ServiceRequest.h"

#include <cstdint>
#include <functional>
#include <string>

class TSimpleXmlElem;

struct TServiceCallResult
{
    bool Ok = false;
    // The translation as plain UTF-8 text (the service's charset applied, character references
    // decoded), and as the result page takes it (FResult of the window). An answer whose
    // translation is empty is a failure here.
    std::string Text;
    std::string Html;
    // Why there is no translation: a refused definition, the network's or the service's words.
    std::string Error;
    // From the start of Run to its end.
    int64_t Milliseconds = 0;
};

class TServiceCall
{
public:
    // The User-Agent of a translator that names none.
    std::string DefaultAgent = GrabberAgent;
    // Milliseconds to resolve and connect, and without a byte arriving (the grabber's).
    int32_t ConnectTimeout = 30000;
    int32_t IdleTimeout = 60000;
    // Milliseconds after which the call gives up, whatever still arrives. A streamed answer (a
    // language model's) has no such limit: it ends only when the service goes quiet for
    // IdleTimeout.
    int32_t TotalTimeout = 120000;
    // For a streamed answer: called with each piece of text as it becomes visible.
    std::function<void(const std::string& NewText)> OnText;

    // Translates Text with Translator. Pair is a pair's code as its value attribute writes it;
    // the empty text takes the pair the translator's sellang remembers. Reverse translates from
    // the pair's second language to its first. Never throws for a failure of the service.
    TServiceCallResult Run(const TSimpleXmlElem* Translator, const std::string& Pair, const std::string& Text,
                           bool Reverse = false) const;

    // The code Run takes for an empty Pair; empty text when the translator has no such pair.
    static std::string RememberedPair(const TSimpleXmlElem* Translator);

private:
    // The streamed answer's text, or its error in Result.
    void RunStreamed(const TServiceRequest& Request, const TSimpleXmlElem* Translator,
                     TServiceCallResult& Result) const;
};
