/*
 * Writes one field in its quoted form and reads a whole text back into records in a single pass.
 * ReadDelimited keeps one cursor and a line counter that its two lambdas share. Each record notes
 * the line it starts on, and line breaks inside quoted fields also advance the counter, so later
 * records still get their own line.
 */
#include "DelimitedText.h"

#include "PhrasebookError.h"

std::string DelimitedField(const std::string& Field, char Separator, bool Quote)
{
    // Left as it is only when nothing in it needs quoting; with ',' the field say "hi" is written
    // as "say ""hi""".
    if (!Quote && Field.find_first_of(std::string{Separator, '"', '\n', '\r'}) == std::string::npos)
        return Field;
    std::string text = "\"";
    for (const char c : Field) {
        text += c;
        if (c == '"')
            text += '"';
    }
    return text + '"';
}

std::vector<TDelimitedRecord> ReadDelimited(const std::string& Text, char Separator, bool SkipComments)
{
    std::vector<TDelimitedRecord> records;
    std::size_t at = 0;
    int line = 1;
    // A byte-order mark is no part of the first field.
    if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        at = 3;
    const auto lineEnd = [&](std::size_t At) {
        // Only LF, CR LF or the end of the text end a record; a lone CR is not a line end and
        // stays in the field.
        return At >= Text.size() || Text[At] == '\n' || (Text[At] == '\r' && At + 1 < Text.size() && Text[At + 1] == '\n');
    };
    const auto skipLineEnd = [&] {
        if (at < Text.size() && Text[at] == '\r')
            ++at;
        if (at < Text.size() && Text[at] == '\n') {
            ++at;
            ++line;
        }
    };
    while (at < Text.size()) {
        if (lineEnd(at)) {
            skipLineEnd();
            continue;
        }
        // A '#' counts only at the start of a record; inside a field it is text.
        if (SkipComments && Text[at] == '#') {
            while (!lineEnd(at))
                ++at;
            skipLineEnd();
            continue;
        }
        TDelimitedRecord record;
        record.Line = line;
        for (;;) {
            std::string field;
            // A doubled quote is one quote, a line break stays in the field, and the first lone
            // quote closes the field.
            if (at < Text.size() && Text[at] == '"') {
                ++at;
                for (;;) {
                    if (at >= Text.size())
                        throw TImportError(record.Line, "a quote is not closed");
                    const char c = Text[at++];
                    if (c == '"') {
                        if (at < Text.size() && Text[at] == '"') {
                            field += '"';
                            ++at;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n')
                        ++line;
                    field += c;
                }
                // After the closing quote only a separator or a line end may follow, so "ab"c
                // throws.
                if (!lineEnd(at) && Text[at] != Separator)
                    throw TImportError(record.Line, "text follows a closing quote");
            } else {
                while (!lineEnd(at) && Text[at] != Separator)
                    field += Text[at++];
            }
            record.Fields.push_back(std::move(field));
            // A separator just before the line end still gives an empty last field: "a," reads as
            // two fields.
            if (lineEnd(at))
                break;
            ++at; // the separator
        }
        skipLineEnd();
        records.push_back(std::move(record));
    }
    return records;
}
