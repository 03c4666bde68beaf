#include "DictClient.h"

#include "DictLookup.h"
#include "MultiHttpGrabber.h"
#include "WholeFetch.h"

TDictAnswer TDictClient::Ask(const std::string& Url, std::string& Error) const
{
    const TWholeAnswer answer =
        FetchWhole([&](TMultiHttpGrabber& Grabber) { Grabber.Url = Url; }, ConnectTimeout, TotalTimeout, TotalTimeout);
    // A timeout comes first; other transfer errors go through DictTransferError.
    Error = answer.TimedOut          ? "No whole answer within " + std::to_string(TotalTimeout) + " ms."
            : !answer.Error.empty() ? DictTransferError(Url, answer.Error)
                                     : std::string();
    return Error.empty() ? ReadDictAnswer(answer.Body) : TDictAnswer();
}
