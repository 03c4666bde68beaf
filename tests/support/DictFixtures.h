#pragma once

// Small dictionaries for a TDictServer, in dictfmt's -c5 form, shaped like FreeDict's entries.

// house (pronunciation, an example, cross references), hose, hello, and .net, whose lines begin
// with a dot.
inline constexpr const char* EnglishGermanFixture = R"(_____

house
house /hˈaʊs/
Haus <neut>
      "build a house"  - ein Haus bauen
 see: {houses}, {open house}
_____

hose
hose /hˈəʊz/
Schlauch <masc>
_____

hello
Hello! /həlˈəʊ/
Hallo!
_____

.net
.net
.NET-Rahmenwerk <neut>
)";

// Straße, with marks and a note.
inline constexpr const char* GermanEnglishFixture = R"(_____

Straße
Straße /ʃtɾˈɑːsə/ <fem, n, sg>
street <n>
         Note: in der Stadt
)";
