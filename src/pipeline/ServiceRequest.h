#pragma once

// The whole request for one translation: address, method, body, header lines and user agent,
// composed from a translator element. An element that uses none of the optional children
// (method, header, agent, encodequery, [FROM]/[TO]) gives exactly the described GET address.

#include <stdexcept>
#include <string>
#include <vector>

class TMultiHttpGrabber;
class TSimpleXmlElem;

// The User-Agent of every request whose translator names none of its own.
inline constexpr const char* GrabberAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.0.3705)";
inline constexpr const char* PlaceholderFrom = "FROM";
inline constexpr const char* PlaceholderTo = "TO";
inline constexpr const char* MethodGet = "GET";
inline constexpr const char* MethodPost = "POST";
inline constexpr const char* FormContentType = "application/x-www-form-urlencoded";
inline constexpr const char* JsonContentType = "application/json";
// Placeholders of a JSON body (and of its prompt): the languages' English names, and the
// service's model and prompt elements.
inline constexpr const char* PlaceholderFromName = "FROMNAME";
inline constexpr const char* PlaceholderToName = "TONAME";
inline constexpr const char* PlaceholderModel = "MODEL";
inline constexpr const char* PlaceholderPrompt = "PROMPT";

struct TServiceRequest
{
    std::string Url;
    // "GET" or "POST".
    std::string Method = MethodGet;
    // The form body of a POST (a JSON body for a translator with a body template), empty for a GET.
    std::string Body;
    // Extra request header lines, "Name: value", in the element's order.
    std::vector<std::string> Headers;
    // The service's own User-Agent; empty keeps the program's.
    std::string Agent;
    // A dictionary service's look-up (dict://HOST:PORT/d:WORD:DATABASE): the word and the
    // database asked for, which its answer reading names when there is no entry.
    std::string DictWord;
    std::string DictDatabase;
};

// A translator element that cannot be used as it stands (a header line that is not one
// "Name: value" line); nothing may be sent.
class TServiceRequestError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The text as a form value: UTF-8 bytes, all but letters, digits and "-._~" as %XX.
std::string PercentEncode(const std::string& Text);

// Composes the request of Translator for Text. A dictionary service (<answer>dict</answer>) asks
// its server (the URL) to define Text, trimmed, in the database of the pair (DictLookup.h).
//   Language: the pair code as the language menu shows it (upper-cased), for "[LANGUAGE]".
//   Pair: the same pair as its value attribute writes it; split at the first character of lsep
//         it gives "[FROM]" and "[TO]".
//   Reverse: "[LANGUAGE]" reversed as described, "[FROM]" and "[TO]" swapped.
// A translator with a body element is sent as a POST of that template filled as JSON (JsonBody.h):
// "[QUERY]", "[FROM]", "[TO]", "[LANGUAGE]", "[FROMNAME]", "[TONAME]", "[MODEL]" and "[PROMPT]",
// the prompt element filled first with the codes and names as plain text.
// Throws TServiceRequestError for a header line holding CR or LF, or no ":", and for a body
// template that is not JSON once filled.
TServiceRequest ComposeServiceRequest(const TSimpleXmlElem* Translator, const std::string& Language,
                                      const std::string& Pair, const std::string& Text, bool Reverse);

// Sets the grabber's Url, Method, PostData, Headers and Agent (the request's own, else
// DefaultAgent) for the next Download.
void ApplyServiceRequest(TMultiHttpGrabber& Grabber, const TServiceRequest& Request, const std::string& DefaultAgent);
