#pragma once

// Reading one service's answer: the page ways (the translation between the translator's markers,
// or the hidden field "q"), the JSON way and a dictionary server's entries (the dict way), with the service's charset applied once. The window
// and the command line both read answers here, so that they agree on what is a translation and
// what is a refusal.
//
//   const TAnswerWay Way = AnswerWayOf(Translator);      // when the request is sent
//   ...
//   const TAnswerAnalysis A = ReadAnswerFile(Way, "lastquery1.html", 200, "OK");
//   if (A.Refused) report(A.Error); else show(A.Html);

#include "StreamReader.h"

#include <string>

class TSimpleXmlElem;
struct TServiceRequest;

inline constexpr const char* EmptyAnswerText = "The service sent an empty answer.";

// What reading a service's answer needs, copied from its translator element when the request is
// sent: the answer is read the way of the service it went to, even when the user has picked
// another one (or removed this one) before it arrived.
struct TAnswerWay
{
    std::string ServiceName;
    std::string Charset;
    bool Json = false;
    // The JSON way.
    std::string TranslationPath;
    std::string ErrorPath;
    bool TextIsHtml = false;
    // The page ways.
    std::string TranslationStart;
    std::string TranslationEnd;
    // The dict way (<answer>dict</answer>): the raw DICT answer read into entries. The word and
    // the database asked for name what is missing when there is no entry.
    bool Dict = false;
    std::string DictWord;
    std::string DictDatabase;
    // A streamed answer (StreamReader.h): read piece by piece with TStreamReader(Stream,
    // TranslationPath) instead of whole.
    TStreamWay Stream = TStreamWay::None;
};

TAnswerWay AnswerWayOf(const TSimpleXmlElem* Translator);
// The same with what the request itself asked for (the dict way's word and database): take this
// one where the request is at hand.
TAnswerWay AnswerWayOf(const TSimpleXmlElem* Translator, const TServiceRequest& Request);

struct TAnswerAnalysis
{
    // The answer holds no translation the service meant to give: a refusal in the service's own
    // words, an empty answer, or a JSON answer without a text at its path. Error says which.
    bool Refused = false;
    std::string Error;
    // The translation as the result page takes it (the window's FResult): a page's own bytes and
    // references, HTML text made from the JSON text, or the dictionary's entries laid out
    // (DictPage.h, whose cross references are "parlino-define:" links). A page without the translator's markers
    // gives the empty text and is no refusal.
    std::string Html;
    // The translation as plain UTF-8 text: the charset applied, references decoded.
    std::string Text;
    // Whether anything of the translator's key was found (the look-up button's state).
    bool KeyFound = false;
};

// Reads the answer in the file FileName; a file that cannot be read throws std::runtime_error
// naming it. StatusCode and ReasonPhrase are the download's ("429", "Too Many Requests").
TAnswerAnalysis ReadAnswerFile(const TAnswerWay& Way, const std::string& FileName, int StatusCode,
                               const std::string& ReasonPhrase);
// The same over the answer's bytes.
TAnswerAnalysis ReadAnswerBody(const TAnswerWay& Way, const std::string& Body, int StatusCode,
                               const std::string& ReasonPhrase);

// The report for an answer that carries no translation the command line could print: its
// refusal, or for an empty page translation the status line (400 or more) or "The answer holds no
// translation.".
std::string NoTranslationError(const TAnswerAnalysis& Analysis, int StatusCode, const std::string& ReasonPhrase);

// Bytes in Charset as UTF-8; an unknown or empty charset leaves the bytes as they are, and a byte
// that does not belong to the charset becomes U+FFFD.
std::string CharsetToUtf8(const std::string& Bytes, const std::string& Charset);
