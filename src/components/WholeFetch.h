#pragma once

// One download with no event loop of the caller's: the grabber fetches the whole answer while
// this thread pumps its events and waits. For the command line, the service checks and the
// model listing; the window sends through its own grabber.
//
//   const TWholeAnswer A = FetchWhole([&](TMultiHttpGrabber& G) { G.Url = Url; }, 5000, 30000, 40000);
//   if (!A.Error.empty()) ... else read(A.Body, A.StatusCode, A.ReasonPhrase);

#include <cstdint>
#include <functional>
#include <string>

class TMultiHttpGrabber;

struct TWholeAnswer
{
    // The answer's status line, when its headers came (0 and empty otherwise).
    int StatusCode = 0;
    std::string ReasonPhrase;
    std::string Body;
    // The grabber's words for a failed download; empty when the answer came whole.
    std::string Error;
    // The download was still running after the total time allowed, and was given up.
    bool TimedOut = false;
};

// Prepare sets the request (address, method, body, header lines) on the grabber before the
// download starts; the grabber's time-outs are the two given, TotalTimeout bounds the whole wait.
TWholeAnswer FetchWhole(const std::function<void(TMultiHttpGrabber&)>& Prepare, int32_t ConnectTimeout,
                        int32_t IdleTimeout, int32_t TotalTimeout);
