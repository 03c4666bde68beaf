/*
 * Asks a language-model server for its models and reads their names. FetchModelNames downloads on
 * the calling thread through FetchWhole and keeps any transport error; otherwise it hands the body
 * to ParseModelNames, which accepts both the models/name and data/id shapes. An empty list becomes
 * an error text.
 */
#include "ModelList.h"

#include "JsonAnswer.h"
#include "MultiHttpGrabber.h"
#include "WholeFetch.h"

#include <nlohmann/json.hpp>

#include <memory>

std::vector<std::string> ParseModelNames(const std::string& Body)
{
    std::vector<std::string> Names;
    // With allow_exceptions false, text that is not JSON parses to a discarded value, which is no
    // object and so yields no names.
    const nlohmann::json Document = nlohmann::json::parse(Body, nullptr, false);
    if (!Document.is_object())
        return Names;
    // Both shapes are tried, Ollama's first, so a body holding both lists gives the models names
    // followed by the data ids.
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
    const TWholeAnswer Answer = FetchWhole(
        [&](TMultiHttpGrabber& Grabber) {
            Grabber.Url = Url;
            Grabber.Agent = "Parlino";
        },
        ConnectTimeout, IdleTimeout, ConnectTimeout + IdleTimeout + 1000);
    // A server that sent its headers answered, whatever came of the body.
    Listing.Answered = Answer.StatusCode != 0;
    Listing.Error = Answer.Error;
    const std::string& Body = Answer.Body;
    const int Status = Answer.StatusCode;
    const std::string& Reason = Answer.ReasonPhrase;
    if (!Listing.Error.empty())
        return Listing;
    Listing.Names = ParseModelNames(Body);
    if (Listing.Names.empty())
        Listing.Error = Status >= 400 ? NoTranslationMessage(Status, Reason) : "The server lists no model.";
    return Listing;
}
