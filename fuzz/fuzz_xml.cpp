// The XML reader over arbitrary bytes: any input either loads or raises TSimpleXmlInvalid, and
// whatever loads is saved, loaded again and compared tree against tree.
//
// Text is not kept byte for byte by design: the text reader skips leading blanks and collapses
// runs of CR, LF and space, while the writer puts every node on its own indented line. So the
// first round trip compares text values with their blanks normalised (and drops text nodes that
// hold nothing but blanks); from then on the document is one the program wrote itself, and the
// second round trip must give the same tree and the same bytes exactly.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "SimpleXml.h"

namespace
{

bool IsBlank(char C)
{
    return C == '\t' || C == '\n' || C == '\r' || C == ' ';
}

bool IsLineOrSpace(char C)
{
    return C == '\n' || C == '\r' || C == ' ';
}

// The text without blanks at either end and with each run of CR, LF and space cut to its first
// byte: what survives of a text value through any layout.
std::string NormalisedText(const std::string& Text)
{
    std::size_t First = 0;
    std::size_t Last = Text.size();
    while (First < Last && IsBlank(Text[First]))
        ++First;
    while (Last > First && IsBlank(Text[Last - 1]))
        --Last;
    std::string Out;
    for (std::size_t I = First; I < Last; ++I)
    {
        if (IsLineOrSpace(Text[I]) && !Out.empty() && IsLineOrSpace(Out.back()))
            continue;
        Out += Text[I];
    }
    return Out;
}

std::string Field(const std::string& Text)
{
    return std::to_string(Text.size()) + ":" + Text;
}

// A flat account of a node and everything below it, one line per node in document order with its
// depth, walked without recursion since the reader accepts any depth.
std::string Describe(const TSimpleXmlElem& Top, bool Normalise)
{
    std::string Out;
    std::vector<std::pair<const TSimpleXmlElem*, int>> Pending{{&Top, 0}};
    while (!Pending.empty())
    {
        const auto [Node, Depth] = Pending.back();
        Pending.pop_back();
        std::string Line = std::to_string(Depth) + " ";
        if (dynamic_cast<const TSimpleXmlElemText*>(Node))
        {
            const std::string Value = Normalise ? NormalisedText(Node->Value()) : Node->Value();
            if (Normalise && Value.empty())
                continue;
            Line += "text " + Field(Value);
        }
        else if (dynamic_cast<const TSimpleXmlElemComment*>(Node))
            Line += "comment " + Field(Node->Value());
        else if (dynamic_cast<const TSimpleXmlElemCData*>(Node))
            Line += "cdata " + Field(Node->Value());
        else if (dynamic_cast<const TSimpleXmlElemDocType*>(Node))
            Line += "doctype " + Field(Node->Value());
        else if (auto* Header = dynamic_cast<const TSimpleXmlElemHeader*>(Node))
            Line += "header " + Field(Header->Version()) + " " + Field(Header->Encoding()) +
                    (Header->Standalone() ? " standalone" : "");
        else
        {
            Line += dynamic_cast<const TSimpleXmlElemSheet*>(Node) ? "sheet " : "element ";
            Line += Field(Node->Prefix()) + " " + Field(Node->Name()) + " " +
                    Field(Normalise ? NormalisedText(Node->Value()) : Node->Value());
            if (Node->HasProperties())
                for (const TSimpleXmlProp* Prop : Node->Properties())
                    Line += " @" + Field(Prop->Prefix()) + " " + Field(Prop->Name()) + " " +
                            Field(Prop->Value());
        }
        Out += Line + "\n";
        if (Node->HasItems())
        {
            const TSimpleXmlElems& Items = Node->Items();
            for (int I = Items.Count(); I-- > 0;)
                Pending.push_back({Items.Item(I), Depth + 1});
        }
    }
    return Out;
}

std::string DescribeDocument(const TSimpleXml& Xml, bool Normalise)
{
    std::string Out = "prolog\n";
    for (int I = 0; I < Xml.Prolog().Count(); ++I)
        Out += Describe(*Xml.Prolog().Item(I), Normalise);
    return Out + "root\n" + Describe(Xml.Root(), Normalise);
}

// Loads Text into Xml; any exception but the reader's own is a fault.
bool Load(TSimpleXml& Xml, const std::string& Text)
{
    try
    {
        Xml.LoadFromString(Text);
        return true;
    }
    catch (const TSimpleXmlInvalid&)
    {
        return false;
    }
    catch (const std::exception& Error)
    {
        fuzz::Fail(std::string("loading raised something other than TSimpleXmlInvalid: ") +
                   Error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // A configuration file is a few kilobytes; larger inputs only slow the search down.
    if (Size > 64 * 1024)
        return -1;
    const std::string Input(reinterpret_cast<const char*>(Data), Size);

    TSimpleXml First;
    // Load progress goes forward within the data's size and ends where reading stopped.
    int32_t LoadPosition = -1;
    First.OnLoadProgress = [&](TSimpleXml*, int32_t Position, int32_t Total) {
        fuzz::Require(Total == static_cast<int32_t>(Size) && Position >= LoadPosition &&
                          Position <= Total,
                      "load progress " + std::to_string(Position) + "/" + std::to_string(Total) +
                          " after " + std::to_string(LoadPosition));
        LoadPosition = Position;
    };
    if (!Load(First, Input))
        return 0;
    // Saving gives an empty prolog its header, so the tree is described after the save.
    const std::string Saved = First.SaveToString();

    TSimpleXml Second;
    if (!Load(Second, Saved))
        fuzz::Fail("the saved text does not load again\n  input: \"" + fuzz::Visible(Input) +
                   "\"\n  saved: \"" + fuzz::Visible(Saved) + "\"");
    fuzz::RequireEqual(DescribeDocument(Second, true), DescribeDocument(First, true),
                       "the saved text loads to another tree (saved: \"" + fuzz::Visible(Saved) + "\")");

    // Save progress counts every node once, from 0 up to the total.
    int32_t SavePosition = -1;
    int32_t SaveTotal = -1;
    Second.OnSaveProgress = [&](TSimpleXml*, int32_t Position, int32_t Total) {
        fuzz::Require((SaveTotal < 0 || Total == SaveTotal) &&
                          (Position == SavePosition + 1 || (Position == Total && SavePosition == Total)),
                      "save progress " + std::to_string(Position) + "/" + std::to_string(Total) +
                          " after " + std::to_string(SavePosition));
        SaveTotal = Total;
        SavePosition = Position;
    };
    const std::string SavedAgain = Second.SaveToString();
    fuzz::Require(SavePosition == SaveTotal, "save progress stopped short of its total");
    TSimpleXml Third;
    if (!Load(Third, SavedAgain))
        fuzz::Fail("a document written twice does not load (\"" + fuzz::Visible(SavedAgain) + "\")");
    fuzz::RequireEqual(DescribeDocument(Third, false), DescribeDocument(Second, false),
                       "a document the program wrote loads to another tree");
    fuzz::RequireEqual(Third.SaveToString(), SavedAgain,
                       "a document the program wrote is not written back byte for byte");
    return 0;
}
