#pragma once

// Dictionary entries laid out for the result pane (HTML) and as plain text for Copy and the
// terminal.
//
// Each "{cross reference}" becomes a link whose address is DefineScheme + the word, its UTF-8
// bytes percent-encoded ("parlino-define:open%20house"). The window takes a click on such a
// link as "look this word up" (DefinedWordOfLink gives the word back) and opens no browser.

#include "DictAnswer.h"

#include <string>
#include <vector>

inline constexpr const char* DefineScheme = "parlino-define:";
// The colour of examples, notes, pronunciation and marks: quieter than the senses.
inline constexpr const char* DictQuietColour = "#6a6a6a";
// How many near words a "Did you mean" offers at most.
inline constexpr std::size_t DictSuggestionCount = 8;

// The link that looks Word up.
std::string DefineLink(const std::string& Word);
// The word of a DefineLink address; empty for any other address.
std::string DefinedWordOfLink(const std::string& Link);

// The entries as an HTML fragment (UTF-8): per entry the headword in bold, its pronunciation
// and marks, then each sense on its own line, examples and notes indented in DictQuietColour,
// cross references as links.
std::string DictEntriesHtml(const std::vector<TDictEntry>& Entries);
// The same as plain UTF-8 text: one line per line of the entry, examples as "source - translation",
// references without their braces, a blank line between entries.
std::string DictEntriesText(const std::vector<TDictEntry>& Entries);

// Up to DictSuggestionCount different words of Matches, Word itself left out, in the server's
// order; none when nothing is left.
std::vector<std::string> DictSuggestions(const std::vector<TDictMatch>& Matches, const std::string& Word);
// "Did you mean: a, b, c?" with each word a DefineLink, and as plain text; empty for no words.
std::string DidYouMeanHtml(const std::vector<std::string>& Words);
std::string DidYouMeanText(const std::vector<std::string>& Words);
