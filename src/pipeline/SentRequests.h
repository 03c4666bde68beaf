#pragma once

#include "AnswerReading.h"
#include "ConfigLookups.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Where a request came from, and so where its outcome goes.
enum class TRequestOrigin {
    Window,  // the window's own commands: the pane, and errors in a box
    Popup,   // a desktop gesture: the pop-up at the pointer, errors there too
    Replace, // replacing the selection: pasted back where it came from, errors in the pop-up
};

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
    TRequestOrigin Origin = TRequestOrigin::Window;
    // For a replace: the window that had the keyboard focus when the command began (0: unknown).
    std::uint32_t ReplaceTarget = 0;
    // The text as it was sent (control characters trimmed): its history entry's query.
    std::string Query;
    // The languages the text went from and to, reversal applied.
    TPairCodes Languages;
    // What the status line says once the translation is done: the detected direction, the
    // language the screen reading fell back to. Empty for none.
    std::string Note;
};

// The requests whose downloads still run, by the number each download carries as its user datum.
class TSentRequests
{
public:
    int32_t Add(TSentRequest Request);
    // The request sent under Id, forgotten from now on; an empty one for a number not handed out.
    TSentRequest Take(int32_t Id);
    // The request sent under Id while it runs; null for a number not running.
    const TSentRequest* Find(int32_t Id) const;
    // The numbers of the running requests.
    std::vector<int32_t> Ids() const;
    // Requests whose answers are still to come.
    std::size_t Count() const { return FRequests.size(); }

private:
    int32_t FLast = 0;
    std::map<int32_t, TSentRequest> FRequests;
};
