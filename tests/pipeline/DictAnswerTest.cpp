/*
 * Tests ReadDictAnswer, which turns the raw bytes of a dict protocol exchange into an outcome plus
 * entries, matches or databases. The fixtures are dictd answers written with bare line ends, which
 * Wire turns into CRLF before reading, as they arrive on the wire. One test reads full definition
 * answers down to the kind of each line, one checks refusals and answers cut at several points,
 * and one reads MATCH and SHOW DB answers.
 */
#include "DictAnswer.h"

#include <gtest/gtest.h>

namespace {

// Answers as dictd 1.13 sends them through curl's dict://, written with "\n" and sent with CRLF.
std::string Wire(const std::string& Lines)
{
    // Each newline becomes CRLF; every other byte, including those of multibyte UTF-8 characters,
    // is copied as it is.
    std::string Out;
    for (char C : Lines)
        Out += C == '\n' ? std::string("\r\n") : std::string(1, C);
    return Out;
}

// Every answer starts with the 220 greeting and a 250 reply, and Bye is the closing 221 line.
const std::string Greeting = "220 vm dictd 1.13.0/rf on Linux <auth.mime> <1.1@vm>\n250 ok\n";
const std::string Bye = "221 bye [d/m/c = 0/0/0; 0.000r 0.000u 0.000s]\n";

// Two 151 entries from one database; the text of each ends at a line holding a single dot, and the
// 250 after the last dot closes the answer.
const std::string House = Greeting + R"(150 2 definitions retrieved
151 "house" fd-eng-deu "English - German Ding/FreeDict dictionary ver. 1.9-fd1"
house /hˈaʊs/
Haus <neut>
      "build a house"  - ein Haus bauen
      "I don't get out of the house much."  - Ich komm nicht viel aus dem Haus.
 see: {houses}, {open house}

.
151 "house" fd-eng-deu "English - German Ding/FreeDict dictionary ver. 1.9-fd1"
house /hˈaʊs/
House-Musik <fem>, House <fem> [mus.]
   Synonym: {house music}

.
250 ok [d/m/c = 2/0/20; 0.000r 0.000u 0.000s]
)" + Bye;

// The headword line carries a pronunciation between slashes, a parenthesised extra and marks in
// angle brackets; an indented Note line follows a blank line.
const std::string Strasse = Greeting + R"(150 1 definitions retrieved
151 "straße" fd-deu-eng "German - English Ding/FreeDict dictionary ver. 1.9-fd1"
Straße /ʃtɾˈɑːsə/ (Str. /ˌɛstˌeːˈɛɾ/) <fem, n, sg>
street <n>St,  /ˌɛstˈeː/
      "auf der Straße"  - on the road, in (on) the street
 see: {Straßen}, {verkehrsberuhigte Straße}

         Note: in der Stadt
.
250 ok [d/m/c = 1/0/25; 0.000r 0.000u 0.000s]
)" + Bye;

// Two databases in one answer (DEFINE with "*"), the second entry without pronunciation, and a
// text line that begins with a dot, doubled on the wire.
const std::string TwoDatabases = Greeting + R"(150 2 definitions retrieved
151 "niño" fd-spa-eng "Spanish-English FreeDict Dictionary ver. 0.3.1"
niño /nˈiɲo/
1. bairn, child, infant
.
151 "niño" fd-spa-por "Spanish-Portuguese FreeDict Dictionary ver. 0.2.1"
niño
menino
...nada
.
250 ok [d/m/c = 2/0/10; 0.000r 0.000u 0.000s]
)" + Bye;

} // namespace

TEST(DictAnswer, EntriesOfRealAnswers)
{
    const TDictAnswer A = ReadDictAnswer(Wire(House));
    ASSERT_EQ(A.Outcome, doEntries);
    ASSERT_EQ(A.Entries.size(), 2u);
    const TDictEntry& E = A.Entries[0];
    EXPECT_EQ(E.Database, "fd-eng-deu");
    EXPECT_EQ(E.DatabaseName, "English - German Ding/FreeDict dictionary ver. 1.9-fd1");
    EXPECT_EQ(E.Headword, "house");
    EXPECT_EQ(E.Pronunciation, "hˈaʊs");
    EXPECT_EQ(E.Marks, "");
    // The headword line and the blank line are not lines. The four are the sense, two examples
    // split at the dash into text and translation, and the see line, whose words in braces become
    // the references.
    ASSERT_EQ(E.Lines.size(), 4u);
    EXPECT_EQ(E.Lines[0].Kind, dlSense);
    EXPECT_EQ(E.Lines[0].Text, "Haus <neut>");
    EXPECT_EQ(E.Lines[1].Kind, dlExample);
    EXPECT_EQ(E.Lines[1].Text, "build a house");
    EXPECT_EQ(E.Lines[1].Translation, "ein Haus bauen");
    EXPECT_EQ(E.Lines[2].Text, "I don't get out of the house much.");
    EXPECT_EQ(E.Lines[2].Translation, "Ich komm nicht viel aus dem Haus.");
    EXPECT_EQ(E.Lines[3].Kind, dlReferences);
    EXPECT_EQ(E.Lines[3].Text, "see");
    EXPECT_EQ(E.Lines[3].References, (std::vector<std::string>{"houses", "open house"}));
    // A Synonym label also makes a references line, with the label, minus its colon, as the text.
    EXPECT_EQ(A.Entries[1].Lines[1].Kind, dlReferences);
    EXPECT_EQ(A.Entries[1].Lines[1].Text, "Synonym");
    EXPECT_EQ(A.Entries[1].Lines[1].References, (std::vector<std::string>{"house music"}));

    const TDictAnswer S = ReadDictAnswer(Wire(Strasse));
    ASSERT_EQ(S.Outcome, doEntries);
    ASSERT_EQ(S.Entries.size(), 1u);
    EXPECT_EQ(S.Entries[0].Headword, "Straße");
    EXPECT_EQ(S.Entries[0].Pronunciation, "ʃtɾˈɑːsə");
    EXPECT_EQ(S.Entries[0].Marks, "fem, n, sg");
    // The parenthesised part of the headword line goes to Extra, and the angle-bracket part goes
    // to Marks without the brackets.
    EXPECT_EQ(S.Entries[0].Extra, "(Str. /ˌɛstˌeːˈɛɾ/)");
    ASSERT_EQ(S.Entries[0].Lines.size(), 4u);
    EXPECT_EQ(S.Entries[0].Lines[0].Text, "street <n>St,  /ˌɛstˈeː/");
    EXPECT_EQ(S.Entries[0].Lines[2].References, (std::vector<std::string>{"Straßen", "verkehrsberuhigte Straße"}));
    EXPECT_EQ(S.Entries[0].Lines[3].Kind, dlNote);
    EXPECT_EQ(S.Entries[0].Lines[3].Text, "in der Stadt");

    const TDictAnswer T = ReadDictAnswer(Wire(TwoDatabases));
    ASSERT_EQ(T.Outcome, doEntries);
    ASSERT_EQ(T.Entries.size(), 2u);
    EXPECT_EQ(T.Entries[0].Headword, "niño");
    EXPECT_EQ(T.Entries[0].Lines[0].Text, "1. bairn, child, infant");
    EXPECT_EQ(T.Entries[1].Database, "fd-spa-por");
    EXPECT_EQ(T.Entries[1].Headword, "niño");
    EXPECT_EQ(T.Entries[1].Pronunciation, "");
    ASSERT_EQ(T.Entries[1].Lines.size(), 2u);
    EXPECT_EQ(T.Entries[1].Lines[1].Text, "..nada") << "one dot of the doubled ones is the wire's";
}

TEST(DictAnswer, RefusalsAndBrokenAnswers)
{
    struct TCase
    {
        const char* Name;
        std::string Raw;
        TDictOutcome Outcome;
        std::size_t Entries;
    };
    const std::string HouseWire = Wire(House);
    // Entries counts the entries complete before the cut: none for a cut inside the first entry,
    // one for a cut at the second 151. Without the closing 250 line, even one that only lacks its
    // CRLF, the answer is cut off with both entries. Bare line ends read as well as CRLF, while an
    // HTTP page or an empty answer is not dict.
    const TCase Cases[] = {
        {"no match", Wire(Greeting + "552 no match [d/m/c = 0/0/9; 0.000r 0.000u 0.000s]\n" + Bye), doNoMatch, 0},
        {"no such database", Wire(Greeting + "550 invalid database, use SHOW DB for list\n" + Bye), doNoDatabase, 0},
        {"access refused", Wire("530 access denied\n"), doRefused, 0},
        {"server shutting down", Wire("420 server temporarily unavailable\n"), doRefused, 0},
        {"cut inside the first entry", HouseWire.substr(0, HouseWire.find("ein Haus")), doCutOff, 0},
        {"cut after the first entry", HouseWire.substr(0, HouseWire.find("151", HouseWire.find("151") + 1)), doCutOff, 1},
        {"cut before the closing 250", HouseWire.substr(0, HouseWire.find("250 ok [")), doCutOff, 2},
        {"last line without its line end", HouseWire.substr(0, HouseWire.find("250 ok [") + 6), doCutOff, 2},
        {"only the greeting", Wire(Greeting), doCutOff, 0},
        {"bare line ends", House, doEntries, 2},
        {"an HTTP page", "HTTP/1.1 200 OK\r\n\r\n<html></html>", doNotDict, 0},
        {"nothing", "", doNotDict, 0},
    };
    for (const TCase& C : Cases) {
        const TDictAnswer A = ReadDictAnswer(C.Raw);
        EXPECT_EQ(A.Outcome, C.Outcome) << C.Name;
        EXPECT_EQ(A.Entries.size(), C.Entries) << C.Name;
    }
    // Refusal keeps the server's status line without its line end.
    EXPECT_EQ(ReadDictAnswer(Wire("530 access denied\n")).Refusal, "530 access denied");
}

TEST(DictAnswer, MatchesAndDatabases)
{
    const TDictAnswer M = ReadDictAnswer(Wire(Greeting + R"(152 3 matches found
fd-eng-deu "hoes"
fd-eng-deu "hose"
fd-eng-deu "open \"house\""
.
250 ok [d/m/c = 0/3/8007; 0.000r 0.000u 0.000s]
)" + Bye));
    // The escaped quotes of the third match come out as plain quotes inside the word.
    ASSERT_EQ(M.Outcome, doMatches);
    ASSERT_EQ(M.Matches.size(), 3u);
    EXPECT_EQ(M.Matches[0].Database, "fd-eng-deu");
    EXPECT_EQ(M.Matches[1].Word, "hose");
    EXPECT_EQ(M.Matches[2].Word, "open \"house\"");

    const TDictAnswer D = ReadDictAnswer(Wire(Greeting + R"(110 2 databases present
fd-spa-por "Spanish-Portuguese FreeDict Dictionary ver. 0.2.1"
fd-fra-spa "français-español FreeDict+WikDict dictionary ver. 2022.11.18"
.
250 ok
)" + Bye));
    ASSERT_EQ(D.Outcome, doDatabases);
    ASSERT_EQ(D.Databases.size(), 2u);
    EXPECT_EQ(D.Databases[1].Name, "fd-fra-spa");
    EXPECT_EQ(D.Databases[1].Description, "français-español FreeDict+WikDict dictionary ver. 2022.11.18");

    // Zero databases is still the SHOW DB outcome, and a 552 without the bracketed counts is still
    // no match.
    EXPECT_EQ(ReadDictAnswer(Wire(Greeting + "110 0 databases present\n.\n250 ok\n" + Bye)).Outcome, doDatabases);
    EXPECT_EQ(ReadDictAnswer(Wire(Greeting + "552 no match\n" + Bye)).Outcome, doNoMatch);
}
