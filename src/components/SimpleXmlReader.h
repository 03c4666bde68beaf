#pragma once

// Turns bytes into SimpleXml nodes. Works on a block of memory with a cursor; each Read* leaves
// the cursor exactly after what it consumed. Nesting is followed with an explicit stack, so the
// depth of a document is limited by memory, never by the call stack.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "SimpleXml.h"

class TSimpleXmlReader
{
public:
    TSimpleXmlReader(const char* Data, size_t Size);

    size_t Position() const { return FPos; }
    size_t Size() const { return FSize; }
    // Where the nodes read from now on are kept; null means the heap.
    void SetArena(TSimpleXmlArena* Arena) { FArena = Arena; }

    void ReadProlog(TSimpleXmlElemsProlog& Prolog);
    // Reads an element and everything in it; Document (or null) receives the element's events.
    void ReadElement(TSimpleXmlElem& Elem, TSimpleXml* Document);
    // Reads the nodes of a content up to and including its end tag, nested elements with an
    // explicit stack of open elements.
    void ReadChildList(TSimpleXmlElems& List, std::string& EndTagName);
    void ReadProperties(TSimpleXmlProps& Props);
    void ReadText(TSimpleXmlElem& Elem, TSimpleXml* Document);
    void ReadComment(TSimpleXmlElem& Elem);
    void ReadCData(TSimpleXmlElem& Elem);
    void ReadHeader(TSimpleXmlElemHeader& Header);
    void ReadDocType(TSimpleXmlElem& Elem);
    void ReadSheet(TSimpleXmlElem& Elem);

    // Runs Read over what is left of Stream and leaves Stream just after the bytes it consumed,
    // also when Read throws.
    template <class TRead>
    static void FromStream(std::istream& Stream, TRead Read);

private:
    static int64_t StreamStart(std::istream& Stream);
    static std::string StreamRest(std::istream& Stream);
    static void StreamSeek(std::istream& Stream, int64_t Start, size_t Consumed);

    enum class TStartTag { Open, Closed, Truncated };
    enum class TNextNode { Appended, Opened, EndTag, EndOfData };

    struct TOpenElement;

    bool AtEnd() const { return FPos >= FSize; }
    unsigned char Peek() const { return static_cast<unsigned char>(FData[FPos]); }
    void SkipBlanks();
    // Consumes Pattern byte by byte; a different byte raises Prefix + "Expected x Found y", the end
    // of the data raises EndMessage.
    void Expect(const char* Pattern, const char* Prefix, const char* EndMessage);

    TStartTag ReadStartTag(TSimpleXmlElem& Elem, std::string& Name, std::string& Prefix,
                           std::string& TagText);
    // Owner is the open element whose content List is, null for the outermost list.
    // List is null while Owner's content has no list yet: most elements hold text only and
    // never need one.
    TNextNode ReadNextNode(TSimpleXmlElems* List, TOpenElement* Owner, TOpenElement& Opened,
                           std::string& EndTagName);
    std::string ReadTextValue();
    void KeepPendingText(TSimpleXmlElems& List, TOpenElement* Owner);
    template <class TNode>
    std::unique_ptr<TNode> MakeNode(TSimpleXmlElem* Parent);
    TSimpleXmlElems& ItemsOf(TSimpleXmlElem& Elem);
    TSimpleXmlProps& PropertiesOf(TSimpleXmlElem& Elem);
    // Text, when given, is the element's whole content, read as one run of text that never
    // became a node.
    // Name and Prefix are taken over unless a document still needs them for its events.
    static void FinishElement(TSimpleXmlElem& Elem, std::string& Name,
                              std::string& Prefix, const std::string& TagText,
                              const std::string& EndTagName, bool HasContent,
                              TSimpleXml* Document, std::string* Text = nullptr);

    const char* FData;
    size_t FSize;
    size_t FPos = 0;
    TSimpleXmlArena* FArena = nullptr;
};

template <class TRead>
void TSimpleXmlReader::FromStream(std::istream& Stream, TRead Read)
{
    const int64_t Start = StreamStart(Stream);
    const std::string Data = StreamRest(Stream);
    TSimpleXmlReader Reader(Data.data(), Data.size());
    try
    {
        Read(Reader);
    }
    catch (...)
    {
        StreamSeek(Stream, Start, Reader.Position());
        throw;
    }
    StreamSeek(Stream, Start, Reader.Position());
}
