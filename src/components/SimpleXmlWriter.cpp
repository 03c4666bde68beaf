#include "SimpleXmlWriter.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{

const char* const LineEnd = "\r\n";

bool StartsWith(const std::string& Text, const char* Start)
{
    return Text.compare(0, std::char_traits<char>::length(Start), Start) == 0;
}

// The element's name as its tags carry it. A name that would read back as something else is
// written behind a bare ":", which the reader takes as an empty prefix and drops again: an empty
// name inside another element ("</>" is an end tag) or before attributes ("< " is malformed), a
// name that opens a comment or CDATA section inside an element, and a root name starting with
// "!" or "?", which the prolog reader would take for its own.
std::string TagName(const TSimpleXmlElem& Elem)
{
    const std::string Name = Elem.Prefix().empty() ? Elem.Name() : Elem.Prefix() + ":" + Elem.Name();
    bool Misread;
    if (Name.empty())
        Misread = Elem.Parent() || (Elem.HasProperties() && Elem.Properties().Count() > 0);
    else if (Elem.Parent())
        Misread = StartsWith(Name, "!--") || StartsWith(Name, "![CDATA[");
    else
        Misread = Name[0] == '!' || Name[0] == '?';
    return Misread ? ":" + Name : Name;
}

} // namespace

std::string EncodeXmlText(const std::string& Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (const char C : Text)
    {
        switch (C)
        {
        case '"':
            Result += "&#34;";
            break;
        case '&':
            Result += "&#38;";
            break;
        case '\'':
            Result += "&#39;";
            break;
        case '<':
            Result += "&#60;";
            break;
        case '>':
            Result += "&#62;";
            break;
        default:
            Result += C;
        }
    }
    return Result;
}

void TSimpleXmlWriter::Counted(TSimpleXml* Document)
{
    if (Document)
        Document->DoSaveProgress();
}

void TSimpleXmlWriter::WriteProperties(std::ostream& Stream, const TSimpleXmlProps& Props)
{
    for (const TSimpleXmlProp* Prop : Props)
    {
        Stream << ' ';
        if (!Prop->Prefix().empty())
            Stream << Prop->Prefix() << ':';
        else if (Prop->Name().empty())
            // "b::" reads as neither prefix nor name; a bare "=" would be malformed and a name
            // cannot start with ":", so a throwaway first part goes before the two colons.
            Stream << "_::";
        Stream << Prop->Name() << "=\"" << EncodeXmlText(Prop->Value()) << '"';
    }
}

void TSimpleXmlWriter::WriteTagStart(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                     const std::string& Level)
{
    Stream << Level << '<' << TagName(Elem);
    if (Elem.FProperties)
        WriteProperties(Stream, *Elem.FProperties);
}

void TSimpleXmlWriter::WriteEndTag(std::ostream& Stream, const TSimpleXmlElem& Elem,
                                   const std::string& Level)
{
    Stream << Level << "</" << TagName(Elem) << '>' << LineEnd;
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

    // Writes an element's start; true when its children follow, which then need an end tag.
    auto Begin = [&](const TSimpleXmlElem& E) {
        WriteTagStart(Stream, E, Indent);
        const bool HasChildren = E.FItems && E.FItems->Count() > 0;
        if (HasChildren)
            Stream << '>' << LineEnd;
        else if (!E.Value().empty())
            Stream << '>' << EncodeXmlText(E.Value()) << "</" << TagName(E) << '>' << LineEnd;
        else
            Stream << "/>" << LineEnd;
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
                Begin(*Child);
            else
                Child->SaveToStream(Stream, Indent, Document);
        }
        else
        {
            Indent.pop_back();
            WriteEndTag(Stream, *Top.Elem, Indent);
            Open.pop_back();
        }
    }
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
