#pragma once

#include <string>
#include <vector>

// Text files of records, one a line, fields parted by a separator; a field that holds the
// separator, a quote or a line break is written in double quotes with its quotes doubled (as
// RFC 4180 has it, and Anki reads it).

// Field as it is written; quoted also when Quote asks for it.
std::string DelimitedField(const std::string& Field, char Separator, bool Quote = false);

struct TDelimitedRecord
{
    int Line = 0; // where it begins, counting from 1
    std::vector<std::string> Fields;
};

// Text's records (a line break is LF or CR LF; a blank line is no record). With SkipComments a
// line beginning with '#' is no record either (Anki's header and comment lines). Throws
// TImportError for a quote left open or text after a closing quote.
std::vector<TDelimitedRecord> ReadDelimited(const std::string& Text, char Separator, bool SkipComments);
