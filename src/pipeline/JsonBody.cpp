/*
 * Fills a JSON body template in one left-to-right scan. Each bracketed name found in Values
 * becomes JsonStringValue of its value, and other text is copied as it stands. Inserted values are
 * never scanned again.
 */
#include "JsonBody.h"

#include "ConfigLookups.h"

#include <nlohmann/json.hpp>

std::string JsonStringValue(const std::string& Text)
{
    // No indent (-1) and ensure_ascii false keep UTF-8 text as it is, and the replace handler
    // turns invalid bytes into U+FFFD instead of throwing.
    return nlohmann::json(Text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FillJsonBody(const std::string& Template, const std::map<std::string, std::string>& Values)
{
    std::string Result;
    Result.reserve(Template.size());
    std::size_t From = 0;
    for (;;) {
        const std::size_t Open = Template.find('[', From);
        const std::size_t Close = Open == std::string::npos ? Open : Template.find(']', Open + 1);
        if (Close == std::string::npos)
            break;
        const auto Value = Values.find(UpperCaseAZ(Template.substr(Open + 1, Close - Open - 1)));
        if (Value == Values.end()) {
            // A "[" that opens no placeholder may still stand before one: "[[QUERY]]".
            Result.append(Template, From, Open + 1 - From);
            From = Open + 1;
            continue;
        }
        std::size_t Start = Open;
        std::size_t End = Close + 1;
        // Start > From keeps a quote that was already copied out of reach. For "[QUERY]" both
        // quotes are dropped, since the literal brings its own.
        const bool Quoted = Start > From && Template[Start - 1] == '"' && End < Template.size() && Template[End] == '"';
        if (Quoted) {
            --Start;
            ++End;
        }
        Result.append(Template, From, Start - From);
        Result += JsonStringValue(Value->second);
        From = End;
    }
    Result.append(Template, From, std::string::npos);
    return Result;
}
