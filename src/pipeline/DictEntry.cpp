/*
 * Parses one definition's text into a TDictEntry. The first line that is not blank, once trimmed,
 * is split into headword, pronunciation, marks and the rest. Each later line is tried as an
 * example, then as a reference line, then as a "Note:" line, and otherwise is kept as a sense.
 * Every line's "{word}" references are gathered whatever its kind, so that a sense can carry links
 * too.
 */
#include "DictEntry.h"

#include "RequestComposition.h"

#include <cstring>

namespace
{

bool StartsWith(const std::string& Text, const char* Prefix)
{
    return Text.compare(0, std::strlen(Prefix), Prefix) == 0;
}

// "house /hˈaʊs/ (Str. /ˌɛs/) <fem, n, sg>": the headword ends at the first " /" or " <"; a
// headword of several words ("open house") keeps its blanks.
void ReadHeadwordLine(const std::string& Line, TDictEntry& Entry)
{
    // Take "house /hˈaʊs/ (Str. /ˌɛs/) <fem, n, sg>". The headword ends at 5, giving "house", and
    // the pronunciation is "hˈaʊs". The last "<...>" gives the marks "fem, n, sg", and "(Str.
    // /ˌɛs/)" is left as Extra.
    std::size_t End = Line.size();
    for (const char* Mark : {" /", " <"}) {
        const std::size_t At = Line.find(Mark);
        if (At != std::string::npos && At < End)
            End = At;
    }
    Entry.Headword = TrimControl(Line.substr(0, End));
    std::string Rest = Line.substr(End);
    const std::size_t Open = Rest.find(" /");
    // A pronunciation is read only when " /" opens the rest; a headword cut at " <" gets none.
    if (Open == 0) {
        const std::size_t Close = Rest.find('/', Open + 2);
        if (Close != std::string::npos) {
            Entry.Pronunciation = Rest.substr(Open + 2, Close - Open - 2);
            Rest.erase(0, Close + 1);
        }
    }
    // The last pair of angle brackets is taken, so an earlier "<...>" stays in Extra.
    const std::size_t Less = Rest.rfind('<');
    const std::size_t Greater = Rest.rfind('>');
    if (Less != std::string::npos && Greater != std::string::npos && Greater > Less) {
        Entry.Marks = Rest.substr(Less + 1, Greater - Less - 1);
        Rest.erase(Less, Greater - Less + 1);
    }
    Entry.Extra = TrimControl(Rest);
}

// ""build a house"  - ein Haus bauen": the source between the quotes, the translation after
// the dash. A quoted text without a dash is an example without translation.
bool ReadExample(const std::string& Text, TDictLine& Line)
{
    if (Text.size() < 2 || Text[0] != '"')
        return false;
    const std::size_t Close = Text.find('"', 1);
    if (Close == std::string::npos)
        return false;
    std::string After = TrimControl(Text.substr(Close + 1));
    // Something other than a dash after the closing quote makes the line no example. It then falls
    // to the other readers. For "build a house"  - ein Haus bauen, the translation is "ein Haus
    // bauen".
    if (!After.empty() && After[0] != '-')
        return false;
    Line.Kind = dlExample;
    Line.Text = Text.substr(1, Close - 1);
    if (!After.empty())
        Line.Translation = TrimControl(After.substr(1));
    return true;
}

// "see: {a}, {b}", "Synonyms: {a}": a label of letters, a colon, then nothing but references.
bool ReadReferences(const std::string& Text, TDictLine& Line)
{
    const std::size_t Colon = Text.find(':');
    // The label must be 1 to 20 letters or blanks. "Note: of trees" fails because no "{" follows
    // the colon, so the caller's Note check sees it.
    if (Colon == std::string::npos || Colon == 0 || Colon > 20)
        return false;
    for (std::size_t I = 0; I < Colon; ++I)
        if (!std::strchr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ", Text[I]))
            return false;
    const std::string After = TrimControl(Text.substr(Colon + 1));
    if (After.empty() || After[0] != '{')
        return false;
    Line.Kind = dlReferences;
    Line.Text = Text.substr(0, Colon);
    return true;
}

} // namespace

std::vector<std::string> DictReferences(const std::string& Text)
{
    std::vector<std::string> Words;
    std::size_t From = 0;
    for (;;) {
        const std::size_t Open = Text.find('{', From);
        if (Open == std::string::npos)
            break;
        const std::size_t Close = Text.find('}', Open + 1);
        if (Close == std::string::npos)
            break;
        const std::string Word = TrimControl(Text.substr(Open + 1, Close - Open - 1));
        if (!Word.empty())
            Words.push_back(Word);
        From = Close + 1;
    }
    return Words;
}

TDictEntry ReadDictEntry(const std::vector<std::string>& Lines)
{
    TDictEntry Entry;
    bool HeadwordRead = false;
    for (const std::string& Raw : Lines) {
        const std::string Text = TrimControl(Raw);
        // Blank lines are skipped, also before the headword line.
        if (Text.empty())
            continue;
        if (!HeadwordRead) {
            ReadHeadwordLine(Text, Entry);
            HeadwordRead = true;
            continue;
        }
        TDictLine Line;
        if (!ReadExample(Text, Line) && !ReadReferences(Text, Line)) {
            if (StartsWith(Text, "Note:")) {
                Line.Kind = dlNote;
                Line.Text = TrimControl(Text.substr(5));
            } else {
                Line.Text = Text;
            }
        }
        // The references are gathered for every kind, including senses and examples.
        Line.References = DictReferences(Text);
        Entry.Lines.push_back(std::move(Line));
    }
    return Entry;
}
