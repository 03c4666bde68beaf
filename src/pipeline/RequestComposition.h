#pragma once

// Building the GET address of one translation request from a translator's URL and parameter
// template. Positions in the descriptions count from 1.

#include <string>

inline constexpr const char* PlaceholderOpenMark = "[";
inline constexpr const char* PlaceholderCloseMark = "]";
inline constexpr const char* PlaceholderLanguage = "LANGUAGE";
inline constexpr const char* PlaceholderQuery = "QUERY";

// The text without the characters of code 32 or below (blanks, control characters) at either end.
std::string TrimControl(const std::string& Text);

// Replaces OpenMark + Name + CloseMark (Name in upper case; the text's letters a..z are compared
// without regard to case) while it is the first bracketed part of what is left of the template.
// The search starts at the beginning and, after a replacement, goes on behind the inserted
// value: a value is never examined again, so a value holding the placeholder itself ends.
std::string ReplacePlaceholder(const std::string& Template, const std::string& OpenMark,
                               const std::string& CloseMark, const std::string& Name,
                               const std::string& Value);

// Field number Index (from 0) of S split at every Separator; empty fields count.
std::string GetField(const std::string& S, char Separator, int Index);
// Number of fields: a separator at the very end adds none, the empty text has none.
int CountFields(const std::string& S, char Separator);

// The pair with its two codes swapped around the first character of Lsep, joined by the whole of
// Lsep. An empty Lsep gives the empty text.
std::string ReverseLanguagePair(const std::string& Pair, const std::string& Lsep);

// The parameter string with every character reference of the conversion table turned into its
// character. Nothing is percent-encoded.
std::string ConvertQuery(const std::string& Parameters);

// The template's ";" turned into "&", then "[LANGUAGE]" filled with Pair (already reversed for a
// reverse request), "[QUERY]" with Text as given (untrimmed), then converted.
std::string ComposeParameters(const std::string& Syntax, const std::string& Pair, const std::string& Text);

// Url + "?" + ComposeParameters(Syntax, Pair, Text).
std::string ComposeRequestUrl(const std::string& Url, const std::string& Syntax,
                              const std::string& Pair, const std::string& Text);
