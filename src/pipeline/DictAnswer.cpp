/*
 * Reads a DICT server's whole transcript into a TDictAnswer. ReadDictAnswer cuts the bytes into
 * lines for one TDictReader, then calls its End once at the close. Outside a block the reader
 * reads only status lines. The codes 151, 152 and 110 open a block that a lone "." closes, and
 * inside it each line is data: kept whole for an entry, or split into two words for a match or a
 * database. The first refusal status wins, and End judges the rest by which blocks closed and
 * whether a closing 250 came.
 */
#include "DictAnswer.h"

#include <cctype>

namespace
{

// The status code of a line ("250 ok", "552"); 0 when the line is no status line.
int StatusOf(const std::string& Line)
{
    // Exactly three digits, alone or followed by a blank: "250 ok" gives 250, while "2500" and
    // "25" give 0.
    if (Line.size() < 3 || (Line.size() > 3 && Line[3] != ' '))
        return 0;
    for (int I = 0; I < 3; ++I)
        if (!std::isdigit(static_cast<unsigned char>(Line[I])))
            return 0;
    return (Line[0] - '0') * 100 + (Line[1] - '0') * 10 + (Line[2] - '0');
}

// The next word of Line from At: a quoted text (its quotes dropped, a backslash escaping the
// next byte) or a run of bytes up to a blank.
std::string NextWord(const std::string& Line, std::size_t& At)
{
    while (At < Line.size() && Line[At] == ' ')
        ++At;
    std::string Word;
    // A quote with no closing quote takes the rest of the line. At is left past the word and its
    // closing quote, so calls can be chained along one line.
    if (At < Line.size() && Line[At] == '"') {
        for (++At; At < Line.size() && Line[At] != '"'; ++At) {
            if (Line[At] == '\\' && At + 1 < Line.size())
                ++At;
            Word += Line[At];
        }
        if (At < Line.size())
            ++At;
    } else {
        while (At < Line.size() && Line[At] != ' ')
            Word += Line[At++];
    }
    return Word;
}

enum TBlock { bkNone, bkEntry, bkMatches, bkDatabases };

class TDictReader
{
public:
    explicit TDictReader(TDictAnswer& Answer) : FAnswer(Answer) {}

    void Line(std::string Text)
    {
        // Inside a block no status is read and only the lone "." ends it, so a text line such as
        // "250 ok" stays text.
        if (FBlock != bkNone) {
            if (Text == ".")
                return EndBlock();
            // A text line that begins with a dot comes with the dot doubled.
            if (Text.size() > 1 && Text[0] == '.' && Text[1] == '.')
                Text.erase(0, 1);
            return BlockLine(Text);
        }
        const int Status = StatusOf(Text);
        if (Status == 0)
            return;
        // Any status line, even the greeting, marks the text as a DICT answer; without one,
        // Outcome keeps its doNotDict.
        FDict = true;
        if (Status == 151) {
            // Skips "151 " and then the quoted headword. For 151 "house" fd-eng-deu "English -
            // German", the entry gets fd-eng-deu and English - German.
            std::size_t At = 4;
            NextWord(Text, At);
            FEntry = TDictEntry();
            FEntry.Database = NextWord(Text, At);
            FEntry.DatabaseName = NextWord(Text, At);
            FBlockLines.clear();
            FBlock = bkEntry;
        } else if (Status == 152) {
            FBlock = bkMatches;
        } else if (Status == 110) {
            FBlock = bkDatabases;
        } else if (Status == 150) {
            FOpen = true;
        } else if (Status == 250) {
            // A 250 closes the answer only after a 150 or a finished block, so the 250 near the
            // start of the exchange closes nothing.
            FClosed = FClosed || FOpen || FBlocks > 0;
        } else if (Status >= 400 && FAnswer.Refusal.empty()) {
            FAnswer.Refusal = Text;
            FAnswer.Outcome = Status == 552 ? doNoMatch : Status == 550 ? doNoDatabase : doRefused;
        }
    }

    void End()
    {
        if (!FDict || !FAnswer.Refusal.empty())
            return;
        // An open block or a missing closing 250 means cut off. Entries come first, then
        // databases, then matches. An empty 110 or 152 block still counts through FLastBlock.
        if (FBlock != bkNone || !FClosed)
            FAnswer.Outcome = doCutOff;
        else if (!FAnswer.Entries.empty())
            FAnswer.Outcome = doEntries;
        else if (!FAnswer.Databases.empty() || FLastBlock == bkDatabases)
            FAnswer.Outcome = doDatabases;
        else if (FLastBlock == bkMatches)
            FAnswer.Outcome = doMatches;
        else
            FAnswer.Outcome = doCutOff;
    }

private:
    void BlockLine(const std::string& Text)
    {
        if (FBlock == bkEntry) {
            FBlockLines.push_back(Text);
            return;
        }
        std::size_t At = 0;
        std::string First = NextWord(Text, At);
        std::string Second = NextWord(Text, At);
        if (First.empty())
            return;
        if (FBlock == bkMatches)
            FAnswer.Matches.push_back({std::move(First), std::move(Second)});
        else
            FAnswer.Databases.push_back({std::move(First), std::move(Second)});
    }

    void EndBlock()
    {
        if (FBlock == bkEntry) {
            TDictEntry Entry = ReadDictEntry(FBlockLines);
            Entry.Database = std::move(FEntry.Database);
            Entry.DatabaseName = std::move(FEntry.DatabaseName);
            FAnswer.Entries.push_back(std::move(Entry));
        }
        FLastBlock = FBlock;
        FBlock = bkNone;
        ++FBlocks;
    }

    TDictAnswer& FAnswer;
    TBlock FBlock = bkNone;
    TBlock FLastBlock = bkNone;
    int FBlocks = 0;
    bool FDict = false;
    bool FOpen = false;
    bool FClosed = false;
    TDictEntry FEntry;
    std::vector<std::string> FBlockLines;
};

} // namespace

TDictAnswer ReadDictAnswer(const std::string& Raw)
{
    TDictAnswer Answer;
    TDictReader Reader(Answer);
    std::size_t From = 0;
    while (From < Raw.size()) {
        std::size_t End = Raw.find('\n', From);
        const bool Whole = End != std::string::npos;
        if (!Whole)
            End = Raw.size();
        std::size_t Stop = End;
        if (Stop > From && Raw[Stop - 1] == '\r')
            --Stop;
        // A last line without its line end was cut: it is no status and no text.
        if (Whole)
            Reader.Line(Raw.substr(From, Stop - From));
        From = End + 1;
    }
    Reader.End();
    return Answer;
}
