#pragma once

// Writes SimpleXml nodes as text: one blank of indentation per level and CR LF after every node.
// Nested elements are walked with an explicit stack, so any depth the reader accepts can be
// written back.

#include <iosfwd>
#include <string>

#include "SimpleXml.h"

class TSimpleXmlWriter
{
public:
    // An element with everything below it; Document, when given, counts every node written.
    static void WriteElement(std::ostream& Stream, const TSimpleXmlElem& Elem,
                             const std::string& Level, TSimpleXml* Document);
    static void WriteText(std::ostream& Stream, const TSimpleXmlElem& Elem,
                          const std::string& Level, TSimpleXml* Document);
    static void WriteComment(std::ostream& Stream, const TSimpleXmlElem& Elem,
                             const std::string& Level, TSimpleXml* Document);
    static void WriteCData(std::ostream& Stream, const TSimpleXmlElem& Elem,
                           const std::string& Level, TSimpleXml* Document);
    static void WriteHeader(std::ostream& Stream, const TSimpleXmlElemHeader& Header,
                            const std::string& Level, TSimpleXml* Document);
    static void WriteDocType(std::ostream& Stream, const TSimpleXmlElem& Elem, TSimpleXml* Document);
    static void WriteSheet(std::ostream& Stream, const TSimpleXmlElem& Elem,
                           const std::string& Level, TSimpleXml* Document);
    static void WriteProperties(std::ostream& Stream, const TSimpleXmlProps& Props);

private:
    static void Counted(TSimpleXml* Document);
};
