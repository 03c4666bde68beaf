#pragma once

// Cutting the translation out of a service's answer page.

#include <string>

class THtmlParser;

// The two ways an answer carries its translation: between the translator's own tags, or as the
// value of a hidden field named q somewhere among the page's tags.
inline constexpr const char* KeyTranslation = "Translation";
inline constexpr const char* KeyHtmlTag = "HTMLTAG";
inline constexpr const char* HiddenFieldName = "q";

// Replaces the parser's key by the one the translator's markers define: "Translation" between
// "<" + TranslationStart + ">" and "<" + TranslationEnd + ">" when TranslationStart is not empty,
// otherwise "HTMLTAG" between "<" and ">".
void ConfigureParserKeys(THtmlParser& Parser, const std::string& TranslationStart,
                         const std::string& TranslationEnd);

// The value of the tag's value attribute when one of its blank-separated words, upper-cased and
// trimmed, is NAME="<Name upper-cased>"; otherwise the empty text. The value runs from behind
// VALUE=" up to, not including, the tag's last two characters.
std::string ExtractFieldValue(const std::string& Tag, const std::string& Name);

// Applies one reported occurrence to FResult: "HTMLTAG" appends the hidden field's value of the
// tag, "Translation" replaces FResult by Results, any other key does nothing. Returns whether the
// look-up button must be enabled (true for both known keys).
bool ApplyKeyFound(const std::string& Key, const std::string& Results, std::string& FResult);
