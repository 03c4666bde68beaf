#pragma once

// Filling a JSON request body template. Every placeholder becomes one JSON string value, so
// no text (a quote, a backslash, a line break, a control character, bytes that are not UTF-8)
// can end the string early or add a member.
//
//   FillJsonBody(R"({"model":[MODEL],"messages":[{"role":"user","content":"[QUERY]"}]})",
//                {{"MODEL", "llama3.2"}, {"QUERY", "say \"hi\""}})
//   -> {"model":"llama3.2","messages":[{"role":"user","content":"say \"hi\""}]}

#include <map>
#include <string>

// Text as a JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD.
std::string JsonStringValue(const std::string& Text);

// Template with every "[NAME]" whose upper-cased NAME is a key of Values replaced by that value
// as a JSON string. A placeholder written between quotes ("[QUERY]") takes the quotes' place, so
// both ways of writing it give one string. Unknown bracketed words stay as written. Values are
// never examined again.
std::string FillJsonBody(const std::string& Template, const std::map<std::string, std::string>& Values);
