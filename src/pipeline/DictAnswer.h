#pragma once

// The raw answer of a DICT server (RFC 2229) as libcurl hands it back for a dict:// address:
// status lines included, from the server's greeting to its "221 bye". One reader for the three
// questions Parlino asks: DEFINE (entries), MATCH (words that are near) and SHOW DB (the
// installed dictionaries).
//
//   220 host dictd 1.13.0/rf <auth.mime> <...>      greeting
//   250 ok                                          (curl's CLIENT line)
//   150 3 definitions retrieved
//   151 "house" fd-eng-deu "English - German ..."   one entry's text follows, to a lone "."
//   ...                                             a text line starting with "." comes as ".."
//   .
//   250 ok [d/m/c = 3/0/20; ...]
//   221 bye
//
// MATCH answers "152 n matches found" with lines `db "word"`, SHOW DB "110 n databases present"
// with lines `name "description"`; both end with "." and "250". No entry: 552; an unknown
// database: 550.

#include "DictEntry.h"

#include <string>
#include <vector>

struct TDictMatch
{
    std::string Database;
    std::string Word;
};

struct TDictDatabase
{
    std::string Name;
    std::string Description;
};

enum TDictOutcome {
    doEntries,    // 151 entries and the closing 250
    doMatches,    // 152 words and the closing 250
    doDatabases,  // 110 databases and the closing 250
    doNoMatch,    // 552
    doNoDatabase, // 550
    doRefused,    // another 4xx or 5xx status: the server's own words are in Refusal
    doCutOff,     // the answer stops inside a text or before the status that closes it
    doNotDict,    // no DICT status line at all
};

struct TDictAnswer
{
    TDictOutcome Outcome = doNotDict;
    // The status line of a refusal (552, 550, others) as the server wrote it.
    std::string Refusal;
    // What came whole, also of an answer that was cut off.
    std::vector<TDictEntry> Entries;
    std::vector<TDictMatch> Matches;
    std::vector<TDictDatabase> Databases;
};

TDictAnswer ReadDictAnswer(const std::string& Raw);
