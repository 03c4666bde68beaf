#include "StrToHtml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

const THtmlCodeRec EntityTable[EntityTableSize] = {
    {'\x22', "&quot;"},
    {'\xE0', "&agrave;"},
    {'\xE7', "&ccedil;"},
    {'\xE9', "&eacute;"},
    {'\xE8', "&egrave;"},
    {'\xEA', "&ecirc;"},
    {'\xF9', "&ugrave;"},
    {'\xEB', "&euml;"},
    {'\x3C', "&lt;"},
    {'\x3E', "&gt;"},
    {'\x5E', "&#136;"},
    {'\x7E', "&#152;"},
    {'\xA3', "&#163;"},
    {'\xA7', "&#167;"},
    {'\xB0', "&#176;"},
    {'\xB2', "&#178;"},
    {'\xB3', "&#179;"},
    {'\xB5', "&#181;"},
    {'\xB7', "&#183;"},
    {'\xBC', "&#188;"},
    {'\xBD', "&#189;"},
    {'\xBF', "&#191;"},
    {'\xC0', "&#192;"},
    {'\xC1', "&#193;"},
    {'\xC2', "&#194;"},
    {'\xC3', "&#195;"},
    {'\xC4', "&#196;"},
    {'\xC5', "&#197;"},
    {'\xC6', "&#198;"},
    {'\xC7', "&#199;"},
    {'\xC8', "&#200;"},
    {'\xC9', "&#201;"},
    {'\xCA', "&#202;"},
    {'\xCB', "&#203;"},
    {'\xCC', "&#204;"},
    {'\xCD', "&#205;"},
    {'\xCE', "&#206;"},
    {'\xCF', "&#207;"},
    {'\xD1', "&#209;"},
    {'\xD2', "&#210;"},
    {'\xD3', "&#211;"},
    {'\xD4', "&#212;"},
    {'\xD5', "&#213;"},
    {'\xD6', "&#214;"},
    {'\xD9', "&#217;"},
    {'\xDA', "&#218;"},
    {'\xDB', "&#219;"},
    {'\xDC', "&#220;"},
    {'\xDD', "&#221;"},
    {'\xDF', "&#223;"},
    {'\xE0', "&#224;"},
    {'\xE1', "&#225;"},
    {'\xE2', "&#226;"},
    {'\xE3', "&#227;"},
    {'\xE4', "&#228;"},
    {'\xE5', "&#229;"},
    {'\xE6', "&#230;"},
    {'\xE7', "&#231;"},
    {'\xE8', "&#232;"},
    {'\xE9', "&#233;"},
    {'\xEA', "&#234;"},
    {'\xEB', "&#235;"},
    {'\xEC', "&#236;"},
    {'\xED', "&#237;"},
    {'\xEE', "&#238;"},
    {'\xEF', "&#239;"},
    {'\xF1', "&#241;"},
    {'\xF2', "&#242;"},
    {'\xF3', "&#243;"},
    {'\xF4', "&#244;"},
    {'\xF5', "&#245;"},
    {'\xF6', "&#246;"},
    {'\xF7', "&#247;"},
    {'\xF9', "&#249;"},
    {'\xFA', "&#250;"},
    {'\xFB', "&#251;"},
    {'\xFC', "&#252;"},
    {'\xFD', "&#253;"},
    {'\xFF', "&#255;"},
};

namespace
{

char LowerAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// The longest reference of the table ("&agrave;", "&ccedil;") has eight characters.
constexpr std::size_t MaxEntityLength = 8;

// For each byte, the reference of the first row that holds it, or nullptr.
struct TReferenceByCharacter
{
    std::array<const char*, 256> Entity{};
    TReferenceByCharacter()
    {
        for (std::size_t i = EntityTableSize; i-- > 0;)
            Entity[static_cast<unsigned char>(EntityTable[i].Character)] = EntityTable[i].Entity;
    }
};

const TReferenceByCharacter& ReferenceByCharacter()
{
    static const TReferenceByCharacter Table;
    return Table;
}

// A reference of up to eight characters packed into one number, first character highest, so
// that a candidate is looked up with one binary search instead of string comparisons.
uint64_t PackReference(const char* Lower, std::size_t Length)
{
    uint64_t Key = 0;
    for (std::size_t i = 0; i < MaxEntityLength; ++i)
        Key = (Key << 8) | (i < Length ? static_cast<unsigned char>(Lower[i]) : 0u);
    return Key;
}

struct TCharacterByReference
{
    std::array<std::pair<uint64_t, char>, EntityTableSize> Rows{};
    TCharacterByReference()
    {
        for (std::size_t i = 0; i < EntityTableSize; ++i)
        {
            const char* Entity = EntityTable[i].Entity;
            Rows[i] = {PackReference(Entity, std::strlen(Entity)), EntityTable[i].Character};
        }
        std::sort(Rows.begin(), Rows.end());
    }
};

// Finds the character of a reference given in lower case, or returns false.
bool CharacterOfReference(const char* Lower, std::size_t Length, char& Character)
{
    static const TCharacterByReference Table;
    const uint64_t Key = PackReference(Lower, Length);
    const auto Found = std::lower_bound(
        Table.Rows.begin(), Table.Rows.end(), Key,
        [](const std::pair<uint64_t, char>& Row, uint64_t Wanted) { return Row.first < Wanted; });
    if (Found == Table.Rows.end() || Found->first != Key)
        return false;
    Character = Found->second;
    return true;
}

} // namespace

// One walk replaces what the row-by-row form replaces. A reference is "&", then characters that
// are neither "&" nor ";", then ";": occurrences of two references can never overlap, and a
// replacement character is never "&", ";", "#", a digit or a letter, so it cannot join with its
// neighbours into a reference that a later row would find.
std::string TStrToHtml::TextToHtml(const std::string& S)
{
    std::string Result;
    Result.reserve(S.size());
    const std::size_t Size = S.size();
    std::size_t i = 0;
    while (i < Size)
    {
        // Everything up to the next "&" is copied in one piece.
        const void* Ampersand = std::memchr(S.data() + i, '&', Size - i);
        const std::size_t Next =
            Ampersand ? static_cast<std::size_t>(static_cast<const char*>(Ampersand) - S.data()) : Size;
        Result.append(S, i, Next - i);
        i = Next;
        if (i == Size)
            break;
        char Lower[MaxEntityLength];
        Lower[0] = '&';
        std::size_t Length = 1;
        bool Closed = false;
        while (Length < MaxEntityLength && i + Length < Size)
        {
            const char Next = S[i + Length];
            if (Next == '&')
                break;
            Lower[Length++] = LowerAscii(Next);
            if (Next == ';')
            {
                Closed = true;
                break;
            }
        }
        char Character;
        if (Closed && CharacterOfReference(Lower, Length, Character))
        {
            Result.push_back(Character);
            i += Length;
        }
        else
        {
            Result.push_back('&');
            ++i;
        }
    }
    return Result;
}

std::string TStrToHtml::HtmlToText(const std::string& S)
{
    const TReferenceByCharacter& Table = ReferenceByCharacter();
    std::string Result;
    Result.reserve(S.size());
    std::size_t Run = 0;
    for (std::size_t i = 0; i < S.size(); ++i)
    {
        // Bytes without a reference are copied a run at a time.
        const char* Entity = Table.Entity[static_cast<unsigned char>(S[i])];
        if (!Entity)
            continue;
        Result.append(S, Run, i - Run);
        Result += Entity;
        Run = i + 1;
    }
    Result.append(S, Run, S.size() - Run);
    return Result;
}

std::string TStrToHtml::TextToHtmlRowByRow(const std::string& S)
{
    std::string Result = S;
    for (const THtmlCodeRec& Row : EntityTable)
    {
        const std::size_t Length = std::strlen(Row.Entity);
        std::string Next;
        Next.reserve(Result.size());
        std::size_t i = 0;
        while (i < Result.size())
        {
            bool Match = i + Length <= Result.size();
            for (std::size_t k = 0; Match && k < Length; ++k)
                Match = LowerAscii(Result[i + k]) == Row.Entity[k];
            if (Match)
            {
                Next.push_back(Row.Character);
                i += Length;
            }
            else
            {
                Next.push_back(Result[i]);
                ++i;
            }
        }
        Result.swap(Next);
    }
    return Result;
}

int TStrToHtml::EntityCharacter(const std::string& Entity)
{
    for (const THtmlCodeRec& Row : EntityTable)
        if (Entity == Row.Entity)
            return static_cast<unsigned char>(Row.Character);
    return -1;
}
