/*
 * Text helpers for building HTTP requests: a case-blind prefix test, percent-encoding of the bytes
 * a request target cannot carry, and flattening of header values to one line, each working byte by
 * byte with no shared state.
 */
#include "HttpText.h"

namespace HttpText
{

namespace
{
char LowerAscii(char C)
{
    // Only A to Z change; 8-bit and other bytes compare as they are.
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}
} // namespace

bool StartsWithNoCase(std::string_view Text, std::string_view Prefix)
{
    if (Text.size() < Prefix.size())
        return false;
    for (std::size_t I = 0; I < Prefix.size(); ++I)
        if (LowerAscii(Text[I]) != LowerAscii(Prefix[I]))
            return false;
    return true;
}

std::string EncodeRequestTarget(std::string_view Target)
{
    static const char Hex[] = "0123456789ABCDEF";
    static constexpr std::string_view Unsafe = "\"#<>\\^`{|}";
    std::string Out;
    Out.reserve(Target.size());
    for (char Ch : Target) {
        // Read as unsigned so bytes from 0x80 come out 128 to 255: a blank becomes %20, 0xE9
        // becomes %E9.
        const auto C = static_cast<unsigned char>(Ch);
        if (C <= 0x20 || C >= 0x7F || Unsafe.find(Ch) != std::string_view::npos) {
            Out += '%';
            Out += Hex[C >> 4];
            Out += Hex[C & 0x0F];
        } else {
            Out += Ch;
        }
    }
    return Out;
}

std::string OneLine(std::string Value)
{
    for (char& C : Value)
        if (C == '\r' || C == '\n')
            C = ' ';
    return Value;
}

} // namespace HttpText
