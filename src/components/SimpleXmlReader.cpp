#include "SimpleXmlReader.h"

#include <cstring>
#include <istream>
#include <string_view>
#include <vector>

namespace
{

bool IsBlank(unsigned char C)
{
    return C == 9 || C == 10 || C == 13 || C == 32;
}

bool IsLetter(unsigned char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

bool IsDigit(unsigned char C)
{
    return C >= '0' && C <= '9';
}

bool IsAttributeNameChar(unsigned char C)
{
    return IsLetter(C) || IsDigit(C) || C == '-' || C == '_';
}

std::string Byte(unsigned char C)
{
    return std::string(1, static_cast<char>(C));
}

int HexDigit(unsigned char C)
{
    if (IsDigit(C))
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// The text of a character reference as a number: decimal, or hexadecimal after "x" or "0x".
// Numbers too large for 64 bits still count as numbers (they are dropped like any other
// unknown code), so they saturate instead of failing.
bool ReferenceNumber(const char* Text, size_t Size, uint64_t& Number)
{
    size_t I = 0;
    unsigned Base = 10;
    if (Size >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
    {
        I = 2;
        Base = 16;
    }
    else if (Size >= 1 && (Text[0] == 'x' || Text[0] == 'X'))
    {
        I = 1;
        Base = 16;
    }
    if (I >= Size)
        return false;
    Number = 0;
    for (; I < Size; ++I)
    {
        const int Digit = Base == 16 ? HexDigit(static_cast<unsigned char>(Text[I]))
                                     : (IsDigit(static_cast<unsigned char>(Text[I])) ? Text[I] - '0' : -1);
        if (Digit < 0)
            return false;
        if (Number > (UINT64_MAX - static_cast<uint64_t>(Digit)) / Base)
            Number = UINT64_MAX;
        else
            Number = Number * Base + static_cast<uint64_t>(Digit);
    }
    return true;
}

std::string TrimControls(const std::string& Text)
{
    size_t First = 0;
    size_t Last = Text.size();
    while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ')
        ++First;
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ')
        --Last;
    return Text.substr(First, Last - First);
}

// Appends a run of a name to Name; each colon in it makes what Name holds so far the prefix.
void SplitName(const char* Run, const char* RunEnd, std::string& Name, std::string& Prefix)
{
    while (const char* Colon = static_cast<const char*>(std::memchr(Run, ':', static_cast<size_t>(RunEnd - Run))))
    {
        Name.append(Run, Colon);
        Prefix = std::move(Name);
        Name.clear();
        Run = Colon + 1;
    }
    Name.append(Run, RunEnd);
}

const char* const CommentEnd = "Invalid Comment: Unexpected end of data";
const char* const CDataEnd = "Invalid CDATA: Unexpected end of data";
const char* const SheetEnd = "Invalid Stylesheet: Unexpected end of data";

} // namespace

namespace
{

bool IsLineOrSpace(char C)
{
    return C == 10 || C == 13 || C == 32;
}

// The decoded text is never longer than the raw one (a reference shrinks or is written back as it
// was read), so it is written straight into a string of the raw size that is cut down at the end.
std::string DecodeRange(const char* Data, size_t Size, bool CollapseBlanks)
{
    std::string Result(Size, '\0');
    char* const Begin = &Result[0];
    char* Out = Begin;
    const char* P = Data;
    const char* const End = Data + Size;
    while (P < End)
    {
        const char* Ampersand = static_cast<const char*>(std::memchr(P, '&', static_cast<size_t>(End - P)));
        if (!Ampersand)
            Ampersand = End;
        if (!CollapseBlanks)
        {
            std::memcpy(Out, P, static_cast<size_t>(Ampersand - P));
            Out += Ampersand - P;
        }
        else
        {
            for (; P < Ampersand; ++P)
                if (!(IsLineOrSpace(*P) && Out != Begin && IsLineOrSpace(Out[-1])))
                    *Out++ = *P;
        }
        P = Ampersand;
        if (P == End)
            break;

        // A reference is "&", then "#" or a letter, then letters and digits, then ";".
        ++P;
        if (P == End || (*P != '#' && !IsLetter(static_cast<unsigned char>(*P))))
        {
            *Out++ = '&';
            continue;
        }
        const bool Numeric = *P == '#';
        const char* const Name = Numeric ? P + 1 : P;
        const char* Q = P + 1;
        while (Q < End && (IsLetter(static_cast<unsigned char>(*Q)) || IsDigit(static_cast<unsigned char>(*Q))))
            ++Q;
        const size_t NameSize = static_cast<size_t>(Q - Name);
        auto WriteBack = [&] {
            *Out++ = '&';
            if (Numeric)
                *Out++ = '#';
            std::memcpy(Out, Name, NameSize);
            Out += NameSize;
        };
        if (Q == End || *Q != ';')
        {
            // Not closed: the reference stays as written and the byte after it is read again.
            WriteBack();
            P = Q;
            continue;
        }
        P = Q + 1;
        uint64_t Number = 0;
        if (ReferenceNumber(Name, NameSize, Number))
        {
            // Only these codes are known; every other number is dropped.
            if (Number <= 100 || Number == 232 || Number == 233)
                *Out++ = static_cast<char>(Number);
        }
        else if (NameSize == 2 && (Name[1] | 0x20) == 't' && ((Name[0] | 0x20) == 'l' || (Name[0] | 0x20) == 'g'))
        {
            *Out++ = (Name[0] | 0x20) == 'l' ? '<' : '>';
        }
        else
        {
            WriteBack();
            *Out++ = ';';
        }
    }
    Result.resize(static_cast<size_t>(Out - Begin));
    return Result;
}

} // namespace

std::string DecodeXmlText(const std::string& Text, bool CollapseBlanks)
{
    return DecodeRange(Text.data(), Text.size(), CollapseBlanks);
}

struct TSimpleXmlReader::TOpenElement
{
    std::unique_ptr<TSimpleXmlElem> Elem;
    std::string Name;
    std::string Prefix;
    std::string TagText;
    // The first node of the content, while it is text: most elements hold nothing else and take
    // it as their value, so it becomes a node only when something follows it.
    std::string Text;
    bool HasText = false;
};

TSimpleXmlReader::TSimpleXmlReader(const char* Data, size_t Size) : FData(Data), FSize(Size)
{
}

template <class TNode>
std::unique_ptr<TNode> TSimpleXmlReader::MakeNode(TSimpleXmlElem* Parent)
{
    std::unique_ptr<TNode> Node(new (FArena) TNode());
    Node->FParent = Parent;
    return Node;
}

TSimpleXmlElems& TSimpleXmlReader::ItemsOf(TSimpleXmlElem& Elem)
{
    if (!Elem.FItems)
        Elem.FItems.reset(new (FArena) TSimpleXmlElems(&Elem, FArena));
    return *Elem.FItems;
}

TSimpleXmlProps& TSimpleXmlReader::PropertiesOf(TSimpleXmlElem& Elem)
{
    if (!Elem.FProperties)
        Elem.FProperties.reset(new (FArena) TSimpleXmlProps(FArena));
    return *Elem.FProperties;
}

int64_t TSimpleXmlReader::StreamStart(std::istream& Stream)
{
    const std::streamoff Start = Stream.tellg();
    return Start < 0 ? -1 : static_cast<int64_t>(Start);
}

std::string TSimpleXmlReader::StreamRest(std::istream& Stream)
{
    std::string Rest;
    std::streambuf* Buffer = Stream.rdbuf();
    if (!Buffer)
        return Rest;
    // Taken in blocks: a large document is not read a byte at a time.
    char Block[65536];
    for (;;)
    {
        const std::streamsize Count = Buffer->sgetn(Block, sizeof Block);
        if (Count <= 0)
            break;
        Rest.append(Block, static_cast<size_t>(Count));
    }
    return Rest;
}

void TSimpleXmlReader::StreamSeek(std::istream& Stream, int64_t Start, size_t Consumed)
{
    Stream.clear();
    if (Start >= 0)
        Stream.seekg(static_cast<std::streamoff>(Start + static_cast<int64_t>(Consumed)));
}

void TSimpleXmlReader::SkipBlanks()
{
    while (!AtEnd() && IsBlank(Peek()))
        ++FPos;
}

void TSimpleXmlReader::Expect(const char* Pattern, const char* Prefix, const char* EndMessage)
{
    for (const char* P = Pattern; *P; ++P)
    {
        if (AtEnd())
            throw TSimpleXmlInvalid(EndMessage);
        const unsigned char C = Peek();
        if (C != static_cast<unsigned char>(*P))
            throw TSimpleXmlInvalid(std::string(Prefix) + "Expected " + *P + " Found " + Byte(C));
        ++FPos;
    }
}

void TSimpleXmlReader::ReadProlog(TSimpleXmlElemsProlog& Prolog)
{
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return;
        if (Peek() != '<')
            throw TSimpleXmlInvalid("Invalid Document: Unexpected text in file prolog.");

        // Grow a lookahead from the "<" until it names a prolog construct or plainly starts
        // something else. A lookahead that never matches swallows the rest of the data.
        const size_t Start = FPos;
        size_t Length = 1;
        std::unique_ptr<TSimpleXmlElem> Node;
        for (;;)
        {
            if (Start + Length >= FSize)
            {
                FPos = FSize;
                return;
            }
            ++Length;
            const std::string_view Lookahead(FData + Start, Length);
            if (Lookahead == "<![CDATA[")
            {
                FPos = Start;
                return;
            }
            if (Lookahead == "<!--")
                Node = MakeNode<TSimpleXmlElemComment>(nullptr);
            else if (Lookahead == "<?xml-stylesheet")
                Node = MakeNode<TSimpleXmlElemSheet>(nullptr);
            else if (Lookahead == "<?xml ")
                Node = MakeNode<TSimpleXmlElemHeader>(nullptr);
            else if (Lookahead == "<!DOCTYPE")
                Node = MakeNode<TSimpleXmlElemDocType>(nullptr);
            else if (Lookahead[1] != '!' && Lookahead[1] != '?')
            {
                FPos = Start;
                return;
            }
            if (Node)
                break;
        }

        FPos = Start;
        if (auto* Header = dynamic_cast<TSimpleXmlElemHeader*>(Node.get()))
            ReadHeader(*Header);
        else if (dynamic_cast<TSimpleXmlElemComment*>(Node.get()))
            ReadComment(*Node);
        else if (dynamic_cast<TSimpleXmlElemSheet*>(Node.get()))
            ReadSheet(*Node);
        else
            ReadDocType(*Node);
        Prolog.FItems.push_back(std::move(Node));
    }
}

TSimpleXmlReader::TStartTag TSimpleXmlReader::ReadStartTag(TSimpleXmlElem& Elem, std::string& Name,
                                                           std::string& Prefix, std::string& TagText)
{
    if (AtEnd())
        return TStartTag::Truncated;
    unsigned char C = Peek();
    if (C != '<')
        throw TSimpleXmlInvalid("Invalid XML Element: Expected beginning of tag but " + Byte(C) +
                                " found.");
    ++FPos;
    if (AtEnd())
        return TStartTag::Truncated;
    if (IsBlank(Peek()))
        throw TSimpleXmlInvalid("Invalid XML Element: Malformed tag found (no valid name)");
    for (;;)
    {
        // The name and anything else that is neither a blank, "/" nor ">" is taken a run at a time.
        const size_t RunStart = FPos;
        while (!AtEnd() && !IsBlank(Peek()) && Peek() != '/' && Peek() != '>')
            ++FPos;
        if (FPos > RunStart)
        {
            const char* Run = FData + RunStart;
            const char* const RunEnd = FData + FPos;
            TagText.append(Run, RunEnd);
            SplitName(Run, RunEnd, Name, Prefix);
        }
        if (AtEnd())
            return TStartTag::Truncated;
        C = Peek();
        ++FPos;
        if (IsBlank(C))
        {
            ReadProperties(PropertiesOf(Elem));
        }
        else if (C == '/')
        {
            if (AtEnd())
                return TStartTag::Truncated;
            C = Peek();
            if (C != '>')
                throw TSimpleXmlInvalid("Invalid XML Element: Expected end of tag but " + Byte(C) +
                                        " found.");
            ++FPos;
            return TStartTag::Closed;
        }
        else
        {
            return TStartTag::Open;
        }
    }
}

void TSimpleXmlReader::FinishElement(TSimpleXmlElem& Elem, std::string& Name,
                                     std::string& Prefix, const std::string& TagText,
                                     const std::string& EndTagName, bool HasContent,
                                     TSimpleXml* Document, std::string* Text)
{
    std::string Value;
    if (HasContent)
    {
        // The end tag must repeat the start tag's name as written, prefix included.
        if (EndTagName != TagText)
            throw TSimpleXmlInvalid("Invalid XML Element: Erroneous end of tag, expecting </" +
                                    TagText + "> but </" + EndTagName + "> found.");
        if (Text)
        {
            Value = std::move(*Text);
        }
        else if (Elem.FItems && Elem.FItems->Count() == 1)
        {
            if (auto* Node = dynamic_cast<TSimpleXmlElemText*>(Elem.FItems->Item(0)))
            {
                Value = std::move(Node->FValue);
                Elem.FItems->Clear();
            }
        }
    }
    // Renaming only has work to do for a named element in a list; otherwise the name moves in.
    if (Elem.FParent && !Elem.FName.empty())
        Elem.SetName(Name);
    else if (!Name.empty())
        Elem.FName = Document ? Name : std::move(Name);
    Elem.FValue = std::move(Value);
    Elem.FPrefix = std::move(Prefix);
    if (Document)
    {
        if (Document->OnTagParsed)
            Document->OnTagParsed(Document, Name);
        if (Document->OnValueParsed)
            Document->OnValueParsed(Document, Name, Elem.FValue);
    }
}

void TSimpleXmlReader::KeepPendingText(TSimpleXmlElems& List, TOpenElement* Owner)
{
    if (!Owner || !Owner->HasText)
        return;
    auto Node = MakeNode<TSimpleXmlElemText>(List.FParent);
    Node->FValue = std::move(Owner->Text);
    Owner->HasText = false;
    List.Append(std::move(Node));
}

TSimpleXmlReader::TNextNode TSimpleXmlReader::ReadNextNode(TSimpleXmlElems* ListOrNull,
                                                           TOpenElement* Owner,
                                                           TOpenElement& Opened,
                                                           std::string& EndTagName)
{
    // The list is made only when a node is appended to it.
    auto Target = [&]() -> TSimpleXmlElems& { return ListOrNull ? *ListOrNull : ItemsOf(*Owner->Elem); };
    SkipBlanks();
    if (AtEnd())
    {
        EndTagName.clear();
        return TNextNode::EndOfData;
    }
    const size_t Start = FPos;
    if (Peek() != '<')
    {
        if (Owner && !Owner->HasText && (!ListOrNull || ListOrNull->Count() == 0))
        {
            Owner->Text = ReadTextValue();
            Owner->HasText = true;
            return TNextNode::Appended;
        }
        TSimpleXmlElems& List = Target();
        KeepPendingText(List, Owner);
        auto Node = MakeNode<TSimpleXmlElemText>(List.FParent);
        ReadText(*Node, nullptr);
        List.Append(std::move(Node));
        return TNextNode::Appended;
    }

    enum class TKind { Element, Comment, CData };
    TKind Kind = TKind::Element;
    size_t Length = 1;
    // Only "<!" can open a comment or CDATA section: any other start tag just runs to the end
    // of its name.
    if (Start + 1 < FSize && FData[Start + 1] != '!' && FData[Start + 1] != '/')
    {
        Length = 2;
        while (Start + Length < FSize)
        {
            const char C = FData[Start + Length];
            if (C == ' ' || C == ':' || C == '>' || C == '/')
                break;
            ++Length;
        }
    }
    for (;;)
    {
        if (Start + Length >= FSize)
        {
            FPos = FSize;
            EndTagName.clear();
            return TNextNode::EndOfData;
        }
        const unsigned char C = static_cast<unsigned char>(FData[Start + Length]);
        if (C == ' ' || C == ':' || C == '>')
            break;
        if (C == '/')
        {
            if (Length > 1)
                break;
            const size_t NameStart = Start + 2;
            const void* Close = std::memchr(FData + NameStart, '>', FSize - NameStart);
            if (!Close)
            {
                // A cut-off end tag closes nothing.
                FPos = FSize;
                EndTagName.clear();
                return TNextNode::EndOfData;
            }
            const size_t NameEnd = static_cast<size_t>(static_cast<const char*>(Close) - FData);
            EndTagName.assign(FData + NameStart, NameEnd - NameStart);
            FPos = NameEnd + 1;
            return TNextNode::EndTag;
        }
        ++Length;
        const std::string_view Lookahead(FData + Start, Length);
        if (Lookahead == "<![CDATA[")
        {
            Kind = TKind::CData;
            break;
        }
        if (Lookahead == "<!--")
        {
            Kind = TKind::Comment;
            break;
        }
    }

    // Something other than the end of the content follows: text kept aside goes first.
    TSimpleXmlElems& List = Target();
    KeepPendingText(List, Owner);
    FPos = Start;
    if (Kind != TKind::Element)
    {
        std::unique_ptr<TSimpleXmlElem> Node;
        if (Kind == TKind::Comment)
        {
            Node = MakeNode<TSimpleXmlElemComment>(List.FParent);
            ReadComment(*Node);
        }
        else
        {
            Node = MakeNode<TSimpleXmlElemCData>(List.FParent);
            ReadCData(*Node);
        }
        List.Append(std::move(Node));
        return TNextNode::Appended;
    }

    auto Elem = MakeNode<TSimpleXmlElemClassic>(List.FParent);
    // The start tag is read straight into the record that keeps it while the element is open;
    // the record is reused, so what an earlier element left in it goes first.
    Opened.Name.clear();
    Opened.Prefix.clear();
    Opened.TagText.clear();
    if (ReadStartTag(*Elem, Opened.Name, Opened.Prefix, Opened.TagText) == TStartTag::Open)
    {
        Opened.Elem = std::move(Elem);
        return TNextNode::Opened;
    }
    FinishElement(*Elem, Opened.Name, Opened.Prefix, Opened.TagText, std::string(), false, nullptr);
    List.Append(std::move(Elem));
    return TNextNode::Appended;
}

void TSimpleXmlReader::ReadChildList(TSimpleXmlElems& List, std::string& EndTagName)
{
    // Elements whose start tag has been read and whose end tag has not. Each joins its parent's
    // list only once it is complete, so after an error the tree holds complete nodes only.
    std::vector<TOpenElement> Open;
    std::string EndTag;
    // Only ever filled with a start tag; its text fields stay unused.
    TOpenElement Opened;
    for (;;)
    {
        TOpenElement* Owner = Open.empty() ? nullptr : &Open.back();
        TSimpleXmlElems* Current = Owner ? Owner->Elem->FItems.get() : &List;
        switch (ReadNextNode(Current, Owner, Opened, EndTag))
        {
        case TNextNode::Appended:
            break;
        case TNextNode::Opened:
            Open.push_back(std::move(Opened));
            break;
        case TNextNode::EndTag:
        case TNextNode::EndOfData:
            if (Open.empty())
            {
                EndTagName = EndTag;
                return;
            }
            {
                TOpenElement& Done = Open.back();
                std::unique_ptr<TSimpleXmlElem> Elem = std::move(Done.Elem);
                FinishElement(*Elem, Done.Name, Done.Prefix, Done.TagText, EndTag, true, nullptr,
                              Done.HasText ? &Done.Text : nullptr);
                Open.pop_back();
                TSimpleXmlElems& Parent = Open.empty() ? List : ItemsOf(*Open.back().Elem);
                Parent.Append(std::move(Elem));
            }
            break;
        }
    }
}

void TSimpleXmlReader::ReadElement(TSimpleXmlElem& Elem, TSimpleXml* Document)
{
    if (AtEnd())
        return;
    std::string Name, Prefix, TagText, EndTag;
    const TStartTag Tag = ReadStartTag(Elem, Name, Prefix, TagText);
    if (Tag == TStartTag::Open)
        ReadChildList(ItemsOf(Elem), EndTag);
    FinishElement(Elem, Name, Prefix, TagText, EndTag, Tag == TStartTag::Open, Document);
}

void TSimpleXmlReader::ReadProperties(TSimpleXmlProps& Props)
{
    auto Unexpected = [](unsigned char C) {
        return TSimpleXmlInvalid("Invalid XML Element: Unexpected character in properties declaration (" +
                                 Byte(C) + " found).");
    };
    std::string Name, Prefix;
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return;
        unsigned char C = Peek();
        if (C == '/' || C == '>' || C == '?')
            return;
        if (!IsAttributeNameChar(C))
            throw Unexpected(C);
        // The name is taken as one run; a colon in it ends a prefix.
        const size_t NameStart = FPos;
        while (!AtEnd() && (IsAttributeNameChar(Peek()) || Peek() == ':'))
            ++FPos;
        Name.clear();
        Prefix.clear();
        SplitName(FData + NameStart, FData + FPos, Name, Prefix);
        if (AtEnd())
            return;
        C = Peek();
        if (C != '=')
            throw Unexpected(C);
        ++FPos;
        if (AtEnd())
            return;
        C = Peek();
        if (C != '"' && C != '\'')
            throw TSimpleXmlInvalid("Invalid XML Element: Unexpected character in property "
                                    "declaration. Expecting \" or ' but " +
                                    Byte(C) + " found.");
        const size_t ValueStart = FPos + 1;
        const void* Close = std::memchr(FData + ValueStart, C, FSize - ValueStart);
        if (!Close)
        {
            FPos = FSize;
            return;
        }
        const size_t ValueEnd = static_cast<size_t>(static_cast<const char*>(Close) - FData);
        std::unique_ptr<TSimpleXmlProp> Prop(new (FArena) TSimpleXmlProp(&Props, std::string(), std::string()));
        Prop->FName = std::move(Name);
        Prop->FValue = DecodeRange(FData + ValueStart, ValueEnd - ValueStart, false);
        Prop->FPrefix = std::move(Prefix);
        Props.Append(std::move(Prop));
        FPos = ValueEnd + 1;
    }
}

std::string TSimpleXmlReader::ReadTextValue()
{
    // Collapsing blanks while decoding also takes care of runs of spaces in the raw text.
    const void* Open = std::memchr(FData + FPos, '<', FSize - FPos);
    const size_t End = Open ? static_cast<size_t>(static_cast<const char*>(Open) - FData) : FSize;
    std::string Value = DecodeRange(FData + FPos, End - FPos, true);
    FPos = End;
    return Value;
}

void TSimpleXmlReader::ReadText(TSimpleXmlElem& Elem, TSimpleXml* Document)
{
    Elem.FValue = ReadTextValue();
    if (Document && Document->OnValueParsed)
        Document->OnValueParsed(Document, std::string(), Elem.FValue);
}

namespace
{

// The body of a comment or CDATA section up to a closing made of two Marks and ">". A lone mark
// or a pair not followed by ">" belongs to the body, with the byte after it.
std::string ReadMarked(const char* Data, size_t Size, size_t& Pos, char Mark, const char* EndMessage)
{
    std::string Value;
    int Marks = 0;
    for (;;)
    {
        if (Pos >= Size)
            throw TSimpleXmlInvalid(EndMessage);
        const char C = Data[Pos++];
        if (Marks == 0)
        {
            if (C == Mark)
                Marks = 1;
            else
                Value += C;
        }
        else if (Marks == 1)
        {
            if (C == Mark)
                Marks = 2;
            else
            {
                Value += Mark;
                Value += C;
                Marks = 0;
            }
        }
        else
        {
            if (C == '>')
                return Value;
            Value += Mark;
            Value += Mark;
            Value += C;
            Marks = 0;
        }
    }
}

} // namespace

void TSimpleXmlReader::ReadComment(TSimpleXmlElem& Elem)
{
    Expect("<!--", "Invalid Comment: ", CommentEnd);
    Elem.FValue = ReadMarked(FData, FSize, FPos, '-', CommentEnd);
}

void TSimpleXmlReader::ReadCData(TSimpleXmlElem& Elem)
{
    Expect("<![CDATA[", "Invalid CDATA: ", CDataEnd);
    Elem.FValue = ReadMarked(FData, FSize, FPos, ']', CDataEnd);
}

void TSimpleXmlReader::ReadHeader(TSimpleXmlElemHeader& Header)
{
    Expect("<?xml", "Invalid Header: ", CommentEnd);
    TSimpleXmlProps& Props = PropertiesOf(Header);
    ReadProperties(Props);
    Header.SetVersion(Props.ValueOf("version", std::string()));
    Header.SetEncoding(Props.ValueOf("encoding", std::string()));
    Header.SetStandalone(Props.ValueOf("standalone", std::string()) == "yes");
    Props.Clear();
    Expect("?>", "Invalid Header: ", CommentEnd);
}

void TSimpleXmlReader::ReadDocType(TSimpleXmlElem& Elem)
{
    Expect("<!DOCTYPE", "Invalid Header: ", CommentEnd);
    std::string Value;
    // An internal subset in brackets may hold ">"; only the "]" ends it.
    char Closing = '>';
    for (;;)
    {
        if (AtEnd())
            throw TSimpleXmlInvalid(CommentEnd);
        const char C = FData[FPos++];
        if (C == Closing)
        {
            if (Closing == '>')
                break;
            Value += C;
            Closing = '>';
        }
        else
        {
            Value += C;
            if (C == '[')
                Closing = ']';
        }
    }
    Elem.FValue = TrimControls(Value);
}

void TSimpleXmlReader::ReadSheet(TSimpleXmlElem& Elem)
{
    Expect("<?xml-stylesheet", "Invalid Stylesheet: ", SheetEnd);
    ReadProperties(PropertiesOf(Elem));
    Expect("?>", "Invalid Stylesheet: ", SheetEnd);
}
