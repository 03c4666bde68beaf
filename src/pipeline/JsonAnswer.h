#pragma once

// The JSON way of finding the translation in a service's answer.
//
// A path is a JSON Pointer (RFC 6901: "" is the whole document, otherwise "/"-separated
// segments with "~1" for "/" and "~0" for "~") with one extension: the segment "*" stands for
// every element of an array, or every member value of an object, in document order. The texts
// found are joined without separator. A string gives its decoded text, a number or boolean its
// JSON text; null, a missing member, an object or an array gives nothing.

#include <iosfwd>
#include <optional>
#include <string>

inline constexpr const char* AnswerJson = "json";
inline constexpr const char* TextFormatHtml = "html";
inline constexpr const char* NoTranslationText = "The answer holds no translation.";

// The text at Path in Document, or nothing when the document is not JSON, the path is not a
// pointer, or nothing on it gives a text.
std::optional<std::string> JsonPathText(const std::string& Document, const std::string& Path);

// Plain text as HTML text: "&", "<", ">" and the double quote as references, line breaks as
// "<br>".
std::string PlainTextToHtml(const std::string& Text);
// HTML text with its numeric references and the named ones of the reserved characters
// (amp, lt, gt, quot, apos, nbsp) turned into UTF-8 characters; markup stays.
std::string HtmlReferencesToText(const std::string& Html);

struct TJsonAnswer
{
    bool Found = false;
    // The translation as the result page takes it (HTML text), and as plain text.
    std::string Html;
    std::string Text;
    // When nothing was found: the service's own message, else the status line for a status of
    // 400 or more ("429 Too Many Requests"), else NoTranslationText.
    std::string Error;
};

// The report for an answer without a translation and without a message of the service's own:
// the status line for a status of 400 or more ("429 Too Many Requests"), else NoTranslationText.
std::string NoTranslationMessage(int StatusCode, const std::string& ReasonPhrase);

// Analyses one answer. A message at ErrorPath makes the answer a refusal even when it carries a
// text at TranslationPath (a service may put its refusal there, with status 200). Only words count
// as a message: a non-empty string, or an object or array holding one (its first); a number, true,
// false, null or an empty string there is no refusal.
// TextIsHtml: the text at TranslationPath holds HTML references already.
TJsonAnswer AnalyseJsonAnswer(const std::string& Body, const std::string& TranslationPath,
                              const std::string& ErrorPath, bool TextIsHtml, int StatusCode,
                              const std::string& ReasonPhrase);
// The same, parsed straight from a stream, so that a large answer is not held as text as well.
TJsonAnswer AnalyseJsonAnswer(std::istream& Body, const std::string& TranslationPath, const std::string& ErrorPath,
                              bool TextIsHtml, int StatusCode, const std::string& ReasonPhrase);
