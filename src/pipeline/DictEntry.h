#pragma once

// One entry of a DICT dictionary as FreeDict writes them: a headword line, then sense lines,
// examples, notes and cross references, each on a line of its own.
//
//   house /hˈaʊs/                       headword, pronunciation (and marks "<...>")
//   Haus <neut>                         a sense (its marks stay in its text)
//         "build a house"  - ein Haus bauen    an example: source - translation
//            Note: of trees               a note
//    see: {houses}, {open house}        cross references, each word between braces

#include <string>
#include <vector>

enum TDictLineKind { dlSense, dlExample, dlNote, dlReferences };

struct TDictLine
{
    TDictLineKind Kind = dlSense;
    // The line without its indentation; for an example its source, for references the label
    // ("see", "Synonyms").
    std::string Text;
    // An example's translation.
    std::string Translation;
    // The words of the line's "{...}" cross references, in line order.
    std::vector<std::string> References;
};

struct TDictEntry
{
    // The database it came from and that database's description ("fd-eng-deu",
    // "English - German Ding/FreeDict dictionary ver. 1.9-fd1").
    std::string Database;
    std::string DatabaseName;
    std::string Headword;
    // Between the slashes of the headword line; empty when the entry has none.
    std::string Pronunciation;
    // The part of speech and gender marks of the headword line, without "<" and ">".
    std::string Marks;
    // What else the headword line holds (an abbreviation with its own pronunciation).
    std::string Extra;
    std::vector<TDictLine> Lines;
};

// Reads the text of one definition (already un-dot-stuffed, lines split). The first line that is
// not blank is the headword line; blank lines are dropped.
TDictEntry ReadDictEntry(const std::vector<std::string>& Lines);

// The words between "{" and "}" of Text, in order; an unclosed "{" ends the search.
std::vector<std::string> DictReferences(const std::string& Text);
