#pragma once

#include <stdexcept>

// The store could not do what it was asked; what() is a sentence for the user (the status line or
// the error box), and the program carries on.
class TPhrasebookError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file to import holds a line that is neither of the formats the store reads; nothing of the
// file was saved. Line counts from 1, where the bad entry begins.
class TImportError : public TPhrasebookError
{
public:
    TImportError(int Line, const std::string& Reason)
        : TPhrasebookError("Line " + std::to_string(Line) + " of the file cannot be read: " + Reason +
                           ". Nothing of the file was imported."),
          FLine(Line)
    {
    }
    int Line() const { return FLine; }

private:
    int FLine;
};

// SQLite refused; Code is its extended result code, what() already the user's sentence.
class TSqliteError : public TPhrasebookError
{
public:
    TSqliteError(int Code, const std::string& Text) : TPhrasebookError(Text), FCode(Code) {}
    int Code() const { return FCode; }
    // The file is not a database, or not a whole one.
    bool Broken() const { return (FCode & 0xff) == 26 /* SQLITE_NOTADB */ || (FCode & 0xff) == 11 /* SQLITE_CORRUPT */; }

private:
    int FCode;
};
