/*
 * Turns phrasebook entries into two exchange texts and reads either back: Anki's tab-separated
 * notes, and a seven-column CSV. ExportFile picks the form by the file name and writes the text in
 * one go. ImportFile reads the whole file and lets ReadExchangeText tell the forms apart by the
 * CSV header. It then hands every parsed entry to the store's SaveAll at once, so a bad line
 * throws before anything is saved. Both forms quote and split through DelimitedField and
 * ReadDelimited, and the time travels as UTC text through EntryTime and ReadIsoTime.
 */
#include "PhrasebookExchange.h"

#include "DelimitedText.h"
#include "Phrasebook.h"
#include "PhrasebookError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Anki's file headers: no guessing of the separator, the text taken as plain text (not HTML),
// and the third column as the tags.
const char* const AnkiHeader = "#separator:tab\n#html:false\n#tags column:3\n";
// Matched byte for byte: ReadExchangeText knows CSV only by this exact first line, so changing it
// makes files written with the old header be read as Anki text.
const char* const CsvHeader = "source,translation,source_language,target_language,service,time,note";
constexpr std::size_t CsvColumns = 7;

// Each blank becomes '_', so a value such as "Google Translate" stays one tag; ReadAnki keeps the
// underscore on reading it back.
std::string Tag(std::string Text)
{
    for (char& c : Text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            c = '_';
    return Text;
}

std::string AnkiField(const std::string& Field)
{
    // Anki takes a line beginning with '#' for a comment: such a field is quoted.
    return DelimitedField(Field, '\t', !Field.empty() && Field[0] == '#');
}

} // namespace

// gmtime_r reads the seconds as UTC, so 0 gives 1970-01-01T00:00:00Z; the buffer holds those 20
// characters and the terminator.
std::string EntryTime(int64_t Time)
{
    const std::time_t seconds = static_cast<std::time_t>(Time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

namespace {

// %n records how many characters were read, so comparing it with the size refuses trailing text,
// and the zone must be the letter Z. Ranges are checked on the written values: month 1 to 12, day
// 1 to 31, second up to 60. timegm reads the fields as UTC, so 2024-01-31T12:00:00Z gives
// 1706702400.
bool ReadIsoTime(const std::string& Text, int64_t& Time)
{
    std::tm utc{};
    char zone = 0;
    int used = 0;
    if (std::sscanf(Text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &zone, &used) != 7 ||
        zone != 'Z' || static_cast<std::size_t>(used) != Text.size() || utc.tm_mon < 1 || utc.tm_mon > 12 ||
        utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 || utc.tm_min > 59 || utc.tm_sec > 60)
        return false;
    // tm counts years from 1900 and months from 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    Time = static_cast<int64_t>(timegm(&utc));
    return true;
}

// Splits at any whitespace the stream skips, so runs of blanks give no empty words.
std::vector<std::string> Words(const std::string& Text)
{
    std::vector<std::string> words;
    std::istringstream in(Text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<TPhrasebookEntry> ReadCsv(const std::string& Text)
{
    std::vector<TPhrasebookEntry> entries;
    const std::vector<TDelimitedRecord> records = ReadDelimited(Text, ',', false);
    // Starts at 1: record 0 is the header that ReadExchangeText already matched.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const TDelimitedRecord& record = records[i];
        const std::vector<std::string>& f = record.Fields;
        if (f.size() != CsvColumns)
            throw TImportError(record.Line, std::to_string(f.size()) + " fields where there are " +
                                                std::to_string(CsvColumns));
        // Id 0 marks the entry as not stored yet; column 5, the time, is read into Time below.
        TPhrasebookEntry entry{0, f[0], f[1], f[2], f[3], f[4], 0, f[6]};
        if (entry.Source.empty() || entry.Translation.empty())
            throw TImportError(record.Line, "the text or its translation is empty");
        if (!ReadIsoTime(f[5], entry.Time))
            throw TImportError(record.Line, "the time is not written as 2024-01-31T12:00:00Z");
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Tags are read back in the order AnkiText writes them: the first is the source language, the
// second the target, and the rest, joined by single blanks, the service. "en it Google_Translate"
// gives en, it and Google_Translate. Time stays 0, which the entry type takes as now when saved.
std::vector<TPhrasebookEntry> ReadAnki(const std::string& Text)
{
    std::vector<TPhrasebookEntry> entries;
    for (const TDelimitedRecord& record : ReadDelimited(Text, '\t', true)) {
        const std::vector<std::string>& f = record.Fields;
        if (f.size() < 2 || f.size() > 3)
            throw TImportError(record.Line, std::to_string(f.size()) + " columns where there are two or three");
        TPhrasebookEntry entry;
        entry.Source = f[0];
        entry.Translation = f[1];
        if (entry.Source.empty() || entry.Translation.empty())
            throw TImportError(record.Line, "the front or the back is empty");
        if (f.size() == 3) {
            const std::vector<std::string> tags = Words(f[2]);
            if (tags.size() > 0)
                entry.SourceLanguage = tags[0];
            if (tags.size() > 1)
                entry.TargetLanguage = tags[1];
            for (std::size_t t = 2; t < tags.size(); ++t)
                entry.Service += (t > 2 ? " " : "") + tags[t];
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

std::string AnkiText(const std::vector<TPhrasebookEntry>& Entries)
{
    // Each value's own blanks become '_' through Tag, and empty values are skipped.
    std::string text = AnkiHeader;
    for (const TPhrasebookEntry& entry : Entries) {
        std::string tags;
        for (const std::string* tag : {&entry.SourceLanguage, &entry.TargetLanguage, &entry.Service})
            if (!tag->empty())
                tags += (tags.empty() ? "" : " ") + Tag(*tag);
        text += AnkiField(entry.Source) + '\t' + AnkiField(entry.Translation) + '\t' + AnkiField(tags) + '\n';
    }
    return text;
}

std::string CsvText(const std::vector<TPhrasebookEntry>& Entries)
{
    // Lines end in CRLF, and the header is the one ReadExchangeText looks for.
    std::string text = std::string(CsvHeader) + "\r\n";
    for (const TPhrasebookEntry& entry : Entries) {
        for (const std::string* field : {&entry.Source, &entry.Translation, &entry.SourceLanguage,
                                         &entry.TargetLanguage, &entry.Service})
            text += DelimitedField(*field, ',') + ',';
        // The time goes without DelimitedField: EntryTime writes only digits, '-', ':', 'T' and
        // 'Z'.
        text += EntryTime(entry.Time) + ',' + DelimitedField(entry.Note, ',') + "\r\n";
    }
    return text;
}

std::vector<TPhrasebookEntry> ReadExchangeText(const std::string& Text)
{
    // A UTF-8 byte order mark at the start is stepped over, so the header still matches. ReadCsv
    // still gets the mark, but it only touches the header record, which ReadCsv skips.
    const std::size_t start = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::size_t headerLength = std::strlen(CsvHeader);
    // The header must be followed by a line break or the end, so a first line that merely begins
    // with it is not taken for CSV.
    if (Text.compare(start, headerLength, CsvHeader) == 0 &&
        (Text.size() == start + headerLength || Text[start + headerLength] == '\r' || Text[start + headerLength] == '\n'))
        return ReadCsv(Text);
    return ReadAnki(Text);
}

std::string ListedLine(const TPhrasebookEntry& Entry)
{
    std::string line;
    for (const std::string* field : {&Entry.Source, &Entry.Translation, &Entry.SourceLanguage, &Entry.TargetLanguage,
                                     &Entry.Service})
        line += DelimitedField(*field, '\t') + '\t';
    return line + EntryTime(Entry.Time) + '\t' + DelimitedField(Entry.Note, '\t');
}

// The last four characters are compared with ASCII letters lowered, so "words.CSV" counts; a name
// shorter than four characters cannot end in .csv.
bool CsvFileName(const std::string& FileName)
{
    if (FileName.size() < 4)
        return false;
    std::string end = FileName.substr(FileName.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end == ".csv";
}

void ExportFile(const std::string& FileName, const std::vector<TPhrasebookEntry>& Entries)
{
    const std::string text = CsvFileName(FileName) ? CsvText(Entries) : AnkiText(Entries);
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close, so a failure while the buffered text is flushed is
    // reported as well.
    if (!out)
        throw TPhrasebookError(FileName + " cannot be written: " + std::strerror(errno) + ".");
}

std::size_t ImportFile(TPhrasebook& Store, const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw TPhrasebookError(FileName + " cannot be read: " + std::strerror(errno) + ".");
    // The whole file is read in binary, so CRLF line ends reach the parsers unchanged.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<TPhrasebookEntry> entries = ReadExchangeText(text);
    // Parsing ends before the store is touched, so a TImportError leaves the store as it was.
    Store.SaveAll(entries);
    return entries.size();
}
