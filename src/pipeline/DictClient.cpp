#include "DictClient.h"

#include "DictLookup.h"
#include "MultiHttpGrabber.h"
#include "PumpDispatcher.h"

#include <chrono>
#include <memory>

TDictAnswer TDictClient::Ask(const std::string& Url, std::string& Error) const
{
    std::string Body;
    Error.clear();
    {
        auto Dispatcher = std::make_shared<TPumpDispatcher>();
        TMultiHttpGrabber Grabber(Dispatcher);
        Grabber.OutputMode = omStream;
        Grabber.ConnectTimeout = ConnectTimeout;
        Grabber.IdleTimeout = TotalTimeout;
        Grabber.Url = Url;
        Grabber.OnDoneStream = [&](TMultiHttpGrabber*, int32_t, std::string& Stream, int32_t, const std::string&) {
            Body.swap(Stream);
        };
        Grabber.OnError = [&](TMultiHttpGrabber*, int32_t, const std::string& From, const std::string& Failure) {
            Error = DictTransferError(From, Failure);
        };
        Grabber.Download(0);
        if (!Dispatcher->PumpUntil([&] { return !Grabber.Working(); }, std::chrono::milliseconds(TotalTimeout)))
            Error = "No whole answer within " + std::to_string(TotalTimeout) + " ms.";
    }
    return Error.empty() ? ReadDictAnswer(Body) : TDictAnswer();
}
