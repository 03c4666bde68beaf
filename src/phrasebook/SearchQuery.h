#pragma once

#include <string>

// The full-text query for what the user typed: every word, or the beginning of one, must occur
// (in the source, the translation or the note). Words are taken as text, never as query syntax,
// so quotes, stars and AND/OR/NOT typed by the user match themselves. Empty when nothing
// searchable was typed (every entry matches then).
std::string FullTextQuery(const std::string& Words);
