#pragma once

// Asking a DICT server: the dict:// addresses libcurl takes, the database of a language pair,
// and what a failed look-up tells the user. A dictionary service is a translator element with
// <answer>dict</answer> whose URL is the server ("dict://127.0.0.1:2628"); the pair's two codes,
// in any form the language table knows ("en_de", "eng|deu"), pick FreeDict's database
// "fd-eng-deu".
//
// A second look-up beside a translation:
//   if (IsOneWord(Text)) {
//       Url = DictDefineUrl(Server, TrimControl(Text), DictDatabaseOfPair(Pair, Lsep));
//       ... download ...
//       TDictAnswer A = ReadDictAnswer(Body);
//       if (A.Outcome == doEntries) show(DictEntriesHtml(A.Entries));   // DictPage.h
//   }

#include "DictAnswer.h"

#include <string>
#include <vector>

class TSimpleXmlElem;

inline constexpr const char* AnswerDict = "dict";
inline constexpr const char* DictScheme = "dict://";
inline constexpr int DictDefaultPort = 2628;
// The strategy of a MATCH for "Did you mean": words one edit away.
inline constexpr const char* DictNearStrategy = "lev";

// FreeDict's name of the dictionary from From to To: "fd-" and the two ISO 639-3 codes. A code
// the language table does not know goes in lower case as it is.
std::string DictDatabaseOf(const std::string& From, const std::string& To);
// The same for a pair code as the pair's value attribute writes it, split at Lsep's first
// character.
std::string DictDatabaseOfPair(const std::string& Pair, const std::string& Lsep);

// dict://HOST:PORT/d:WORD:DATABASE, the word's bytes percent-encoded. Server is the service's
// address with or without a closing "/".
std::string DictDefineUrl(const std::string& Server, const std::string& Word, const std::string& Database);
// dict://HOST:PORT/m:WORD:DATABASE:lev
std::string DictMatchUrl(const std::string& Server, const std::string& Word, const std::string& Database);
// dict://HOST:PORT/show:db, answered by the installed databases (110).
std::string DictShowDatabasesUrl(const std::string& Server);

// Whether Text, its blanks and control characters at both ends aside (TrimControl), is one word worth a dictionary look-up: not
// empty, no blank or line break inside, at most 48 bytes, at least one letter (any byte beyond
// ASCII counts as one).
bool IsOneWord(const std::string& Text);

// Whether SHOW DB's answer lists Database.
bool DictDatabaseInstalled(const TDictAnswer& ShowDatabases, const std::string& Database);
// For each pair of Translator's language menu, in menu order, whether SHOW DB's answer lists its
// dictionary: what the pair menu marks.
std::vector<bool> InstalledDictPairs(const TSimpleXmlElem* Translator, const TDictAnswer& ShowDatabases);

// "No entry for "xyzzy"."
std::string NoEntryText(const std::string& Word);
// "No English-German dictionary is installed: install dict-freedict-eng-deu."
std::string NoDictionaryText(const std::string& Database);
// "The dictionary server on this computer does not answer (port 2628): install dictd."
std::string NoDictServerText(int Port);
// The words of a failed dict:// download: for "could not connect" (the grabber's
// UnableToConnect) on a dict address, NoDictServerText with the address's port; any other
// error, or any other address, as it came.
std::string DictTransferError(const std::string& Url, const std::string& Error);
// The text for a DEFINE answer that holds no entry: the 552, 550 and cut-off messages, a
// refusal in the server's own words, or that the answer is no DICT answer. Empty for entries.
std::string DictRefusalText(const TDictAnswer& Answer, const std::string& Word, const std::string& Database);
