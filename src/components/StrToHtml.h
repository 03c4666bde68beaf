#pragma once

// Conversion between single characters and HTML character references by one fixed table.
// Note the directions: TextToHtml turns references into characters, HtmlToText turns characters
// into references. The request composition depends on exactly these directions.

#include <cstddef>
#include <string>

// One row of the table: a byte of the program's 8-bit character set and its reference.
struct THtmlCodeRec
{
    char Character;
    const char* Entity;
};

inline constexpr std::size_t EntityTableSize = 79;

// The rows in their fixed order; the first row that holds a character gives its reference.
extern const THtmlCodeRec EntityTable[EntityTableSize];

class TStrToHtml
{
public:
    TStrToHtml() = default;

    // Every reference of the table, found without regard to the case of letters, becomes its
    // character; everything else (including "&amp;") stays as it is.
    static std::string TextToHtml(const std::string& S);
    // Every character that has a row becomes the reference of its first row.
    static std::string HtmlToText(const std::string& S);

    // The byte whose row holds exactly this reference ("&#136;" gives '^'), or -1.
    static int EntityCharacter(const std::string& Entity);

    // The straightforward form of TextToHtml: one replace-all pass per row, in table order. Kept
    // as the yardstick the single-pass form is checked and measured against.
    static std::string TextToHtmlRowByRow(const std::string& S);

    // Each property reads back its own stored text, which only the other property's setter
    // changes: after SetText, Html() holds the converted text while Text() keeps its old value.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value) { FHtml = TextToHtml(Value); }
    const std::string& Html() const { return FHtml; }
    void SetHtml(const std::string& Value) { FText = HtmlToText(Value); }

private:
    std::string FText;
    std::string FHtml;
};
