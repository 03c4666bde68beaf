#include "SearchQuery.h"

namespace {

bool Blank(char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v';
}

// Whether the index's tokenizer would find a token in Word: a letter or digit of ASCII, or any
// byte of a character beyond it. A word of punctuation alone would be an empty phrase, which
// the query syntax refuses.
bool HasToken(const std::string& Word)
{
    for (const char c : Word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'))
            return true;
    }
    return false;
}

} // namespace

std::string FullTextQuery(const std::string& Words)
{
    std::string query;
    std::size_t at = 0;
    while (at < Words.size()) {
        while (at < Words.size() && Blank(Words[at]))
            ++at;
        std::size_t end = at;
        while (end < Words.size() && !Blank(Words[end]))
            ++end;
        const std::string word = Words.substr(at, end - at);
        at = end;
        if (!HasToken(word))
            continue;
        if (!query.empty())
            query += ' ';
        // A quoted string is a phrase of the word's tokens; the star makes its last token a
        // beginning.
        query += '"';
        for (const char c : word) {
            query += c;
            if (c == '"')
                query += '"';
        }
        query += "\"*";
    }
    return query;
}
