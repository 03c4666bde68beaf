#include "ModelList.h"

#include "JsonAnswer.h"
#include "MultiHttpGrabber.h"
#include "PumpDispatcher.h"

#include <nlohmann/json.hpp>

#include <memory>

std::vector<std::string> ParseModelNames(const std::string& Body)
{
    std::vector<std::string> Names;
    const nlohmann::json Document = nlohmann::json::parse(Body, nullptr, false);
    if (!Document.is_object())
        return Names;
    for (const auto& [List, Member] : {std::pair<const char*, const char*>{"models", "name"}, {"data", "id"}}) {
        const auto Found = Document.find(List);
        if (Found == Document.end() || !Found->is_array())
            continue;
        for (const nlohmann::json& Model : *Found)
            if (Model.is_object() && Model.contains(Member) && Model.at(Member).is_string() &&
                !Model.at(Member).get_ref<const std::string&>().empty())
                Names.push_back(Model.at(Member).get<std::string>());
    }
    return Names;
}

std::string HostOfAddress(const std::string& Url)
{
    std::size_t Start = Url.find("://");
    Start = Start == std::string::npos ? 0 : Start + 3;
    return Url.substr(Start, Url.find('/', Start) - Start);
}

std::string NothingAnswersText(const std::string& Url, const std::string& Server)
{
    return "Nothing answers at " + HostOfAddress(Url) + ": start " + Server + " first.";
}

TModelListing FetchModelNames(const std::string& Url, int32_t ConnectTimeout, int32_t IdleTimeout)
{
    TModelListing Listing;
    std::string Body;
    int Status = 0;
    std::string Reason;
    auto Dispatcher = std::make_shared<TPumpDispatcher>();
    TMultiHttpGrabber Grabber(Dispatcher);
    Grabber.Url = Url;
    Grabber.Agent = "Parlino";
    Grabber.ConnectTimeout = ConnectTimeout;
    Grabber.IdleTimeout = IdleTimeout;
    const auto TakeStatus = [&](TMultiHttpGrabber* Sender) {
        Listing.Answered = true;
        Status = Sender->CurrentRequest()->StatusCode;
        Reason = Sender->CurrentRequest()->ReasonPhrase;
    };
    Grabber.OnDoneStream = [&](TMultiHttpGrabber* Sender, int32_t, std::string& Stream, int32_t, const std::string&) {
        TakeStatus(Sender);
        Body.swap(Stream);
    };
    Grabber.OnEmptyAnswer = [&](TMultiHttpGrabber* Sender, int32_t, const std::string&) { TakeStatus(Sender); };
    Grabber.OnError = [&](TMultiHttpGrabber* Sender, int32_t, const std::string&, const std::string& Error) {
        Listing.Answered = Sender->CurrentRequest() && Sender->CurrentRequest()->StatusCode != 0;
        Listing.Error = Error;
    };
    Grabber.Download(0);
    Dispatcher->PumpUntil([&] { return !Grabber.Working(); },
                          std::chrono::milliseconds(int64_t(ConnectTimeout) + IdleTimeout + 1000));
    if (!Listing.Error.empty())
        return Listing;
    Listing.Names = ParseModelNames(Body);
    if (Listing.Names.empty())
        Listing.Error = Status >= 400 ? NoTranslationMessage(Status, Reason) : "The server lists no model.";
    return Listing;
}
