#include "SimpleXmlWriter.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{

const char* const LineEnd = "\r\n";

// Pieces of markup gather here before they go to the stream in a few large writes.
constexpr std::size_t FlushSize = 1 << 16;

bool StartsWith(const std::string& Text, const char* Start)
{
    return Text.compare(0, std::char_traits<char>::length(Start), Start) == 0;
}

// The element's name as its tags carry it. A name that would read back as something else is
// written behind a bare ":", which the reader takes as an empty prefix and drops again: an empty
// name inside another element ("</>" is an end tag) or before attributes ("< " is malformed), a
// name that opens a comment or CDATA section inside an element, and a root name starting with
// "!" or "?", which the prolog reader would take for its own.
bool Misread(const TSimpleXmlElem& Elem)
{
    // Neither marker holds a ":", so the name's first part alone decides.
    const std::string& Lead = Elem.Prefix().empty() ? Elem.Name() : Elem.Prefix();
    if (Lead.empty())
        return Elem.Parent() || (Elem.HasProperties() && Elem.Properties().Count() > 0);
    if (Elem.Parent())
        return StartsWith(Lead, "!--") || StartsWith(Lead, "![CDATA[");
    return Lead[0] == '!' || Lead[0] == '?';
}

void AppendTagName(std::string& Out, const TSimpleXmlElem& Elem)
{
    if (Misread(Elem))
        Out += ':';
    if (!Elem.Prefix().empty())
    {
        Out += Elem.Prefix();
        Out += ':';
    }
    Out += Elem.Name();
}

// Runs without markup characters are copied whole; only the five are replaced.
void AppendEncoded(std::string& Out, const std::string& Text)
{
    const char* P = Text.data();
    const char* const End = P + Text.size();
    while (P < End)
    {
        const char* Run = P;
        while (P < End && *P != '"' && *P != '&' && *P != '\'' && *P != '<' && *P != '>')
            ++P;
        Out.append(Run, P);
        if (P == End)
            break;
        switch (*P++)
        {
        case '"':
            Out += "&#34;";
            break;
        case '&':
            Out += "&#38;";
            break;
        case '\'':
            Out += "&#39;";
            break;
        case '<':
            Out += "&#60;";
            break;
        default:
            Out += "&#62;";
            break;
        }
    }
}

void AppendProperties(std::string& Out, const TSimpleXmlProps& Props)
{
    for (const TSimpleXmlProp* Prop : Props)
    {
        Out += ' ';
        if (!Prop->Prefix().empty())
        {
            Out += Prop->Prefix();
            Out += ':';
        }
        else if (Prop->Name().empty())
        {
            // "b::" reads as neither prefix nor name; a bare "=" would be malformed and a name
            // cannot start with ":", so a throwaway first part goes before the two colons.
            Out += "_::";
        }
        Out += Prop->Name();
        Out += "=\"";
        AppendEncoded(Out, Prop->Value());
        Out += '"';
    }
}

} // namespace

std::string EncodeXmlText(const std::string& Text)
{
    std::string Result;
    Result.reserve(Text.size());
    AppendEncoded(Result, Text);
    return Result;
}

void TSimpleXmlWriter::Counted(TSimpleXml* Document)
{
    if (Document)
        Document->DoSaveProgress();
}

void TSimpleXmlWriter::WriteProperties(std::ostream& Stream, const TSimpleXmlProps& Props)
{
    std::string Out;
    AppendProperties(Out, Props);
    Stream.write(Out.data(), static_cast<std::streamsize>(Out.size()));
}

void TSimpleXmlWriter::WriteElement(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                    const std::string& Level, TSimpleXml* Document)
{
    struct TFrame
    {
        const TSimpleXmlElem* Elem;
        int Next;
    };
    std::vector<TFrame> Open;
    std::string Indent = Level;
    std::string Out;
    auto Flush = [&] {
        Stream.write(Out.data(), static_cast<std::streamsize>(Out.size()));
        Out.clear();
    };

    // Writes an element's start; true when its children follow, which then need an end tag.
    auto Begin = [&](const TSimpleXmlElem& E) {
        Out += Indent;
        Out += '<';
        AppendTagName(Out, E);
        if (E.FProperties)
            AppendProperties(Out, *E.FProperties);
        const bool HasChildren = E.FItems && E.FItems->Count() > 0;
        if (HasChildren)
        {
            Out += '>';
            Out += LineEnd;
        }
        else if (!E.Value().empty())
        {
            Out += '>';
            AppendEncoded(Out, E.Value());
            Out += "</";
            AppendTagName(Out, E);
            Out += '>';
            Out += LineEnd;
        }
        else
        {
            Out += "/>";
            Out += LineEnd;
        }
        // A progress handler sees the stream as it would after every node written on its own.
        if (Document)
            Flush();
        Counted(Document);
        if (HasChildren)
        {
            Open.push_back({&E, 0});
            Indent += ' ';
        }
    };

    Begin(Elem);
    while (!Open.empty())
    {
        TFrame& Top = Open.back();
        if (Top.Next < Top.Elem->FItems->Count())
        {
            const TSimpleXmlElem* Child = Top.Elem->FItems->Item(Top.Next++);
            if (dynamic_cast<const TSimpleXmlElemClassic*>(Child))
            {
                Begin(*Child);
            }
            else
            {
                Flush();
                Child->SaveToStream(Stream, Indent, Document);
            }
        }
        else
        {
            Indent.pop_back();
            Out += Indent;
            Out += "</";
            AppendTagName(Out, *Top.Elem);
            Out += '>';
            Out += LineEnd;
            Open.pop_back();
        }
        if (Out.size() >= FlushSize)
            Flush();
    }
    Flush();
}

void TSimpleXmlWriter::WriteText(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                 const std::string& Level, TSimpleXml* Document)
{
    if (!Elem.Value().empty())
        Stream << Level << EncodeXmlText(Elem.Value()) << LineEnd;
    Counted(Document);
}

void TSimpleXmlWriter::WriteComment(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                    const std::string& Level, TSimpleXml* Document)
{
    Stream << Level << "<!--" << Elem.Value() << "-->" << LineEnd;
    Counted(Document);
}

void TSimpleXmlWriter::WriteCData(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                  const std::string& Level, TSimpleXml* Document)
{
    Stream << Level << "<![CDATA[" << Elem.Value() << "]]>" << LineEnd;
    Counted(Document);
}

void TSimpleXmlWriter::WriteHeader(std::ostream& Stream, const TSimpleXmlElemHeader& Header,
                                   const std::string& Level, TSimpleXml* Document)
{
    // Version and encoding are read as attribute values, references resolved, so a quote or
    // another markup character in them goes back encoded, or the declaration would not read back.
    Stream << Level << "<?xml version=\"" << EncodeXmlText(Header.Version()) << '"';
    if (!Header.Encoding().empty())
        Stream << " encoding=\"" << EncodeXmlText(Header.Encoding()) << '"';
    if (Header.Standalone())
        Stream << " standalone=\"yes\"";
    Stream << "?>" << LineEnd;
    Counted(Document);
}

void TSimpleXmlWriter::WriteDocType(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                    TSimpleXml* Document)
{
    Stream << "<!DOCTYPE " << Elem.Value() << '>' << LineEnd;
    Counted(Document);
}

void TSimpleXmlWriter::WriteSheet(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                  const std::string& Level, TSimpleXml* Document)
{
    Stream << Level << "<?xml-stylesheet";
    if (Elem.FProperties)
        WriteProperties(Stream, *Elem.FProperties);
    Stream << "?>" << LineEnd;
    Counted(Document);
}
