#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class TServiceCall;
class TSimpleXmlElem;

// parlino --define WORD [--pair CODE]: a word's dictionary entries on the terminal, from the
// dictionary service of config.xml (the first translator with <answer>dict</answer>), or from
// the carried definition when config.xml has none. No window, no display, no lock.
struct TDefineRequest
{
    std::vector<std::string> Words; // joined by blanks: a headword may have several words
    std::string Pair;               // "eng|deu"; empty for the service's remembered pair
};

// Writes the entries as plain UTF-8 text to Out and returns 0; or writes why there is none to
// Err and returns 1: no entry (and, when the server knows near words, "Did you mean: ...?"),
// no such dictionary installed, no server.
int DefineCommand(const std::string& ConfigFileName, const TDefineRequest& Request, std::ostream& Out,
                  std::ostream& Err, const TServiceCall& Call, const TSimpleXmlElem* Carried);
