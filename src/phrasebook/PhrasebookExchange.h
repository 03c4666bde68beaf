#pragma once

#include "PhrasebookEntry.h"

#include <cstddef>
#include <string>
#include <vector>

class TPhrasebook;

// The phrasebook as files other programs read: tab-separated text for Anki (front, back, and the
// tags: both language codes and the service, its blanks made '_' since a blank parts Anki's
// tags), and CSV (RFC 4180, UTF-8, a header, every field the store keeps). Both read back in.

std::string AnkiText(const std::vector<TPhrasebookEntry>& Entries);
std::string CsvText(const std::vector<TPhrasebookEntry>& Entries);

// The entries of a file in either form, in the file's order: this program's CSV (told by its
// header), else tab-separated with two or three columns. Throws TImportError naming the first
// line that is neither.
std::vector<TPhrasebookEntry> ReadExchangeText(const std::string& Text);

// One entry on one line, its fields tab-separated (source, translation, the two languages, the
// service, the time, the note), quoted as in Anki's text where a field holds a tab, a quote or a
// line break.
std::string ListedLine(const TPhrasebookEntry& Entry);
// Time as 2024-01-31T12:00:00Z.
std::string EntryTime(int64_t Time);

// Whether FileName is to be written as CSV (it ends in .csv), else as Anki's text.
bool CsvFileName(const std::string& FileName);

// Writes Entries to FileName in the form its name asks for. Throws TPhrasebookError.
void ExportFile(const std::string& FileName, const std::vector<TPhrasebookEntry>& Entries);
// Saves every entry of FileName into Store, or none when a line is malformed; returns how many.
std::size_t ImportFile(TPhrasebook& Store, const std::string& FileName);
