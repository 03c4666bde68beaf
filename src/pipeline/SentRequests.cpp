/*
 * Keeps running requests in a map keyed by a counter that grows with each Add. Take returns a
 * request and forgets it, Find only looks, and Ids lists the numbers in ascending order, since
 * std::map keeps its keys sorted.
 */
#include "SentRequests.h"

#include <utility>

int32_t TSentRequests::Add(TSentRequest Request)
{
    // Numbers start at 1 and are not reused while the program runs (2^31 requests are far off).
    FRequests.emplace(++FLast, std::move(Request));
    return FLast;
}

TSentRequest TSentRequests::Take(int32_t Id)
{
    const auto Found = FRequests.find(Id);
    if (Found == FRequests.end())
        return TSentRequest();
    // The request is moved out before erase, which destroys the map's copy.
    TSentRequest Request = std::move(Found->second);
    FRequests.erase(Found);
    return Request;
}

const TSentRequest* TSentRequests::Find(int32_t Id) const
{
    const auto Found = FRequests.find(Id);
    return Found == FRequests.end() ? nullptr : &Found->second;
}

std::vector<int32_t> TSentRequests::Ids() const
{
    std::vector<int32_t> Ids;
    for (const auto& Entry : FRequests)
        Ids.push_back(Entry.first);
    return Ids;
}
