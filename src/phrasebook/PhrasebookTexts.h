#pragma once

inline constexpr const char* PhrasebookFileName = "phrasebook.sqlite";
inline constexpr const char* SqliteMissingText = "The phrasebook needs the package libsqlite3-0.";
// A new file was started in place of one that could not be read; %s: the name it is kept under.
inline constexpr const char* BrokenKeptText =
    "The phrasebook could not be read; it is kept as %s and a new one was started.";
inline constexpr const char* DiskFullText = "The disk is full: the phrasebook was not changed.";
inline constexpr const char* CannotWriteText = "The phrasebook cannot be written in this folder (%s).";
// The system refused a write (a full disk among other reasons); %s: its words.
inline constexpr const char* WriteFailedText = "The phrasebook could not be written (%s); it was not changed.";
