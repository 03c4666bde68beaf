#include "HtmlParser.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct TEvent
{
    std::string Key;
    std::string Results;
    std::string OriginalLine;
};

class HtmlParserTest : public testing::Test
{
protected:
    HtmlParserTest()
    {
        Parser.OnKeyFound = [this](THtmlParser* Sender, const std::string& Key,
                                   const std::string& Results, const std::string& OriginalLine) {
            EXPECT_EQ(Sender, &Parser);
            Events.push_back({Key, Results, OriginalLine});
        };
    }

    std::vector<std::pair<std::string, std::string>> Found() const
    {
        std::vector<std::pair<std::string, std::string>> Pairs;
        for (const TEvent& Event : Events)
            Pairs.emplace_back(Event.Key, Event.Results);
        return Pairs;
    }

    THtmlParser Parser;
    std::vector<TEvent> Events;
};

using TPairs = std::vector<std::pair<std::string, std::string>>;

struct TKeyDef
{
    std::string Keyword, Open, Close;
};

struct TParseCase
{
    const char* Name;
    std::vector<TKeyDef> Keys;
    std::string Text;
    TPairs Expected;
};

TEST_F(HtmlParserTest, ParseTextReportsEveryOccurrenceInTextOrder)
{
    const TParseCase Cases[] = {
        {"tags", {{"T", "<", ">"}}, "x<a b>y<c>", {{"T", "a b"}, {"T", "c"}}},
        {"pieces overlap", {{"T", "<", ">"}}, "a<b<c>d>", {{"T", "b<c"}, {"T", "c"}}},
        {"close found at the opening's own position", {{"T", "<x>", "<"}}, "a<x>b<", {{"T", ""}}},
        {"case matters", {{"T", "<TEXTAREA>", "</TEXTAREA>"}}, "<textarea>x</textarea>", {}},
        {"no closing marker", {{"T", "[", "]"}}, "a[bc", {{"T", ""}}},
        {"closing marker only before", {{"T", "[", "]"}}, "]a[bc", {{"T", ""}}},
        {"empty piece", {{"T", "[", "]"}}, "[]", {{"T", ""}}},
        {"empty opening marker never matches", {{"T", "", ">"}}, "a>b>", {}},
        {"empty closing marker", {{"T", "<", ""}}, "<a", {{"T", ""}}},
        {"empty text", {{"T", "<", ">"}}, "", {}},
        {"keys interleave in text order",
         {{"A", "<a>", "</a>"}, {"B", "<b>", "</b>"}},
         "<a>1</a><b>2</b><a>3</a><b>4</b>",
         {{"A", "1"}, {"B", "2"}, {"A", "3"}, {"B", "4"}}},
        {"same keyword twice", {{"K", "(", ")"}, {"K", "[", "]"}}, "[x](y)", {{"K", "x"}, {"K", "y"}}},
        {"same position keeps the key order",
         {{"First", "<", ">"}, {"Second", "<", ">"}},
         "<z>",
         {{"First", "z"}, {"Second", "z"}}},
        {"openings do not overlap", {{"T", "<<", ">"}}, "<<<<<a>", {{"T", "<<<a"}, {"T", "<a"}}},
    };
    for (const TParseCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Parser.ClearKeys();
        for (const TKeyDef& Key : Case.Keys)
            Parser.AddKey(Key.Keyword, Key.Open, Key.Close);
        Events.clear();
        Parser.ParseText(Case.Text);
        EXPECT_EQ(Found(), Case.Expected);
        for (const TEvent& Event : Events)
            EXPECT_EQ(Event.OriginalLine, Case.Text);
    }
}

TEST_F(HtmlParserTest, MatchesRecordTheirPositions)
{
    Parser.AddKey("T", "<x>", "<");
    Parser.AddKey("U", "b", "<");
    Parser.ParseText("a<x>b<");
    ASSERT_EQ(Parser.Matches().size(), 2u);
    const TTagMatch& First = Parser.Matches()[0];
    EXPECT_EQ(First.MarkerStart, 2u);
    EXPECT_EQ(First.TextStart, 5u);
    EXPECT_EQ(First.TextEnd, 2u);
    EXPECT_EQ(First.KeyIndex, 0u);
    const TTagMatch& Second = Parser.Matches()[1];
    EXPECT_EQ(Second.MarkerStart, 5u);
    EXPECT_EQ(Second.TextEnd, 6u);
    EXPECT_EQ(Second.KeyIndex, 1u);
}

TEST_F(HtmlParserTest, WithoutKeysNothingIsReported)
{
    Parser.AddKey("T", "<", ">");
    Parser.ParseText("<a>");
    Parser.ClearKeys();
    Events.clear();
    Parser.ParseText("<b>");
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(Parser.Matches().empty());
}

TEST_F(HtmlParserTest, AHandlerChangingTheKeysOrParsingAgainDoesNotDisturbTheCurrentParse)
{
    Parser.AddKey("T", "<", ">");
    Parser.OnKeyFound = [this](THtmlParser*, const std::string& Key, const std::string& Results,
                               const std::string& OriginalLine) {
        Events.push_back({Key, Results, OriginalLine});
        Parser.ClearKeys();
    };
    Parser.ParseText("<a><b>");
    EXPECT_EQ(Found(), (TPairs{{"T", "a"}, {"T", "b"}}));

    // A parse started from a handler reports its own pieces in between.
    Parser.AddKey("T", "<", ">");
    Events.clear();
    Parser.OnKeyFound = [this](THtmlParser*, const std::string& Key, const std::string& Results,
                               const std::string& OriginalLine) {
        Events.push_back({Key, Results, OriginalLine});
        if (Events.size() == 1)
            Parser.ParseText("<x><y>");
    };
    Parser.ParseText("<a><bb><c>");
    EXPECT_EQ(Found(), (TPairs{{"T", "a"}, {"T", "x"}, {"T", "y"}, {"T", "bb"}, {"T", "c"}}));

    // Two parses from handlers, one of them nested in the other: each parse still reports all of
    // its own pieces, and the last parse's matches remain.
    Events.clear();
    Parser.OnKeyFound = [this](THtmlParser*, const std::string& Key, const std::string& Results,
                               const std::string& OriginalLine) {
        Events.push_back({Key, Results, OriginalLine});
        if (Results == "a" || Results == "c")
            Parser.ParseText("<x" + Results + ">");
        else if (Results == "xa")
            Parser.ParseText("<y>");
    };
    Parser.ParseText("<a><b><c>");
    EXPECT_EQ(Found(), (TPairs{{"T", "a"}, {"T", "xa"}, {"T", "y"}, {"T", "b"}, {"T", "c"}, {"T", "xc"}}));
    ASSERT_EQ(Parser.Matches().size(), 1u);
    EXPECT_EQ(Parser.Matches()[0].TextStart, 2u);
}

TEST_F(HtmlParserTest, AParseLeftByAThrowingHandlerLeavesTheNextParseWhole)
{
    Parser.AddKey("T", "<", ">");
    Parser.OnKeyFound = [](THtmlParser*, const std::string&, const std::string&, const std::string&) {
        throw std::runtime_error("handler failure");
    };
    EXPECT_THROW(Parser.ParseText("<a><b>"), std::runtime_error);

    Parser.OnKeyFound = [this](THtmlParser*, const std::string& Key, const std::string& Results,
                               const std::string& OriginalLine) {
        Events.push_back({Key, Results, OriginalLine});
        if (Events.size() == 1)
            Parser.ParseText("<x>");
    };
    Parser.ParseText("<c><d>");
    EXPECT_EQ(Found(), (TPairs{{"T", "c"}, {"T", "x"}, {"T", "d"}}));
}

TEST_F(HtmlParserTest, ParseFileJoinsLinesWithoutSeparators)
{
    const std::pair<std::string, std::string> Cases[] = {
        {"ab\ncd", "abcd"},
        {"ab\r\ncd\r\n", "abcd"},
        {"Good\r\nday", "Goodday"},
        {"a\rb\n\nc\r\r\n", "abc"}, // a lone CR is dropped
        {"", ""},
    };
    TTempDir Dir;
    Parser.AddKey("T", "{", "}");
    int Index = 0;
    for (const auto& [Bytes, Joined] : Cases)
    {
        SCOPED_TRACE(Joined);
        const std::string File = Dir.File("page" + std::to_string(Index++) + ".html");
        WriteFileBytes(File, "{" + Bytes + "}");
        Events.clear();
        Parser.SetFileName(File);
        ASSERT_EQ(Events.size(), 1u);
        EXPECT_EQ(Events[0].Results, Joined);
        EXPECT_EQ(Events[0].OriginalLine, "{" + Joined + "}");
    }
}

TEST_F(HtmlParserTest, FileNameParsesOnlyWhenItChanges)
{
    TTempDir Dir;
    const std::string First = Dir.File("a.html");
    const std::string Second = Dir.File("b.html");
    WriteFileBytes(First, "<1>");
    WriteFileBytes(Second, "<2>");
    Parser.AddKey("T", "<", ">");

    Parser.SetFileName(First);
    EXPECT_EQ(Parser.FileName(), First);
    EXPECT_EQ(Found(), (TPairs{{"T", "1"}}));

    WriteFileBytes(First, "<changed>");
    Parser.SetFileName(First);
    EXPECT_EQ(Events.size(), 1u);

    Parser.ParseFile(); // an explicit parse reads the file again
    Parser.SetFileName(Second);
    EXPECT_EQ(Found(), (TPairs{{"T", "1"}, {"T", "changed"}, {"T", "2"}}));
}

TEST_F(HtmlParserTest, AnUnreadableFileRaisesAnErrorNamingIt)
{
    TTempDir Dir;
    Parser.AddKey("T", "<", ">");
    const std::string Missing = Dir.File("missing.html");
    for (const std::string& Name : {Missing, Dir.Path()})
    {
        SCOPED_TRACE(Name);
        try
        {
            Parser.SetFileName(Name);
            ADD_FAILURE() << "no error raised";
        }
        catch (const THtmlParserFileError& Error)
        {
            EXPECT_NE(std::string(Error.what()).find(Name), std::string::npos) << Error.what();
        }
        EXPECT_EQ(Parser.FileName(), Name);
        EXPECT_THROW(Parser.ParseFile(), THtmlParserFileError);
    }
    EXPECT_TRUE(Events.empty());
}

} // namespace
