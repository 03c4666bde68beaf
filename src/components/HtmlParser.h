#pragma once

// Finds, in a text or a text file, every piece between an opening and a closing marker for a
// small set of named keys and reports each piece, in text order, through OnKeyFound. The markers
// are plain byte strings compared exactly; nothing here knows HTML.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class THtmlParser;

// Raised when the file to parse cannot be opened or read; the message names the file.
class THtmlParserFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using TOnKeyFound = std::function<void(THtmlParser* Sender, const std::string& Key,
                                       const std::string& Results, const std::string& OriginalLine)>;

// One key's markers.
struct TParserInf
{
    std::string OpenMarker;
    std::string CloseMarker;
};

// One occurrence of a key. Positions count from 1; TextEnd is 0 when no closing marker was found.
struct TTagMatch
{
    std::size_t MarkerStart = 0;
    std::size_t TextStart = 0;
    std::size_t TextEnd = 0;
    std::size_t KeyIndex = 0;
};

class THtmlParser
{
public:
    THtmlParser() = default;
    THtmlParser(const THtmlParser&) = delete;
    THtmlParser& operator=(const THtmlParser&) = delete;

    // Keys keep their order of addition; the same keyword may be added more than once.
    void AddKey(const std::string& Keyword, const std::string& OpenMarker,
                const std::string& CloseMarker);
    void ClearKeys();
    std::size_t KeyCount() const { return FKeys.size(); }

    const std::string& FileName() const { return FFileName; }
    // A name that differs from the current one is stored and parsed at once; the same name again
    // does nothing. A parse failure propagates, with the new name already stored.
    void SetFileName(const std::string& Value);

    // Reads FileName, joins its lines without separators (LF and CR LF end a line, a lone CR is
    // dropped) and parses the result. Throws THtmlParserFileError when the file cannot be read;
    // no event is raised then.
    void ParseFile();
    // Collects every occurrence of every key, then raises OnKeyFound for each in text order.
    // Without keys nothing is reported.
    void ParseText(const std::string& Text);

    // The occurrences of the last parse, in text order.
    const std::vector<TTagMatch>& Matches() const { return FMatches; }

    TOnKeyFound OnKeyFound;

private:
    struct TKey
    {
        std::string Keyword;
        TParserInf Inf;
    };

    std::vector<TKey> FKeys;
    std::vector<TTagMatch> FMatches;
    // While a parse reports, where a parse started by one of its handlers copies FMatches first.
    std::vector<TTagMatch>* FKeepFor = nullptr;
    std::string FFileName;
};
