/*
 * Runs one HTTP download to completion on its own dispatcher and gathers status, body and error
 * into a TWholeAnswer. Prepare configures the grabber; the done, empty-answer and error callbacks
 * then copy the current request's status and their data into the answer, and the call pumps the
 * dispatcher until the grabber stops working or TotalTimeout milliseconds pass.
 */
#include "WholeFetch.h"

#include "MultiHttpGrabber.h"
#include "PumpDispatcher.h"

#include <chrono>
#include <memory>

TWholeAnswer FetchWhole(const std::function<void(TMultiHttpGrabber&)>& Prepare, int32_t ConnectTimeout,
                        int32_t IdleTimeout, int32_t TotalTimeout)
{
    TWholeAnswer answer;
    auto dispatcher = std::make_shared<TPumpDispatcher>();
    TMultiHttpGrabber grabber(dispatcher);
    grabber.OutputMode = omStream;
    grabber.ConnectTimeout = ConnectTimeout;
    grabber.IdleTimeout = IdleTimeout;
    // Prepare runs after the timeouts are set, so it can override them, but any of the three
    // callbacks it sets are replaced below.
    Prepare(grabber);
    const auto takeStatus = [&](TMultiHttpGrabber* Sender) {
        // With no current request, StatusCode and ReasonPhrase keep whatever TWholeAnswer starts
        // with.
        if (const TRequestInfos* request = Sender->CurrentRequest()) {
            answer.StatusCode = request->StatusCode;
            answer.ReasonPhrase = request->ReasonPhrase;
        }
    };
    grabber.OnDoneStream = [&](TMultiHttpGrabber* Sender, int32_t, std::string& Stream, int32_t, const std::string&) {
        takeStatus(Sender);
        // The swap takes the body over without a copy and leaves Stream holding the answer's
        // earlier body.
        answer.Body.swap(Stream);
    };
    grabber.OnEmptyAnswer = [&](TMultiHttpGrabber* Sender, int32_t, const std::string&) { takeStatus(Sender); };
    grabber.OnError = [&](TMultiHttpGrabber* Sender, int32_t, const std::string&, const std::string& Error) {
        takeStatus(Sender);
        answer.Error = Error;
    };
    grabber.Download(0);
    // Leaving here destroys the grabber, which aborts a download that still runs.
    answer.TimedOut = !dispatcher->PumpUntil([&] { return !grabber.Working(); }, std::chrono::milliseconds(TotalTimeout));
    return answer;
}
