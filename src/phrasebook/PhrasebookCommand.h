#pragma once

#include "PhrasebookEntry.h"

#include <iosfwd>
#include <string>
#include <vector>

class TPhrasebook;

// The phrasebook on the terminal, with no window and no display, in the working folder's file:
// what the window's search, Export... and Import... do. Each returns the exit code: 0, or 1 with
// the reason on Err (and the note of a file kept aside, when there is one, on Err as well).

// parlino --phrasebook [WORDS] and --history [WORDS]: the matching entries, newest first, one a
// line (ListedLine).
int ListCommand(TPhrasebook& Store, TEntryKind Kind, const std::vector<std::string>& Words, std::ostream& Out,
                std::ostream& Err);
// parlino --export-phrasebook FILE: the whole phrasebook, as CSV when FILE ends in .csv.
int ExportCommand(TPhrasebook& Store, const std::string& FileName, std::ostream& Out, std::ostream& Err);
// parlino --import-phrasebook FILE: all of FILE's entries, or none.
int ImportCommand(TPhrasebook& Store, const std::string& FileName, std::ostream& Out, std::ostream& Err);
