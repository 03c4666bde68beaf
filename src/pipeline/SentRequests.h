#pragma once

#include "AnswerReading.h"

#include <cstdint>
#include <map>
#include <string>

// One request the window has sent: what reading and recording its answer needs, taken when it
// was sent, since the user may pick another service or pair (or remove this one) before it ends.
struct TSentRequest
{
    TAnswerWay Way;
    // The translator and the pair as the history records them.
    std::string Translator;
    std::string Language;
    // A local engine's words for a missing pair, and the package of the pair asked for.
    std::string MissingPair;
    std::string Package;
};

// The requests whose downloads still run, by the number each download carries as its user datum.
class TSentRequests
{
public:
    int32_t Add(TSentRequest Request);
    // The request sent under Id, forgotten from now on; an empty one for a number not handed out.
    TSentRequest Take(int32_t Id);
    std::size_t Count() const { return FRequests.size(); }

private:
    int32_t FLast = 0;
    std::map<int32_t, TSentRequest> FRequests;
};
