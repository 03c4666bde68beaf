#pragma once

#include <string>

class TSimpleXml;

// What reading the configuration file found.
struct TConfigRead
{
    // XML holds the file's document.
    bool Loaded = false;
    // Empty when the file was read or does not exist. Otherwise why it cannot be used (with the
    // line of a fault in its text) and, when it can be kept, the name it will be kept under:
    // a sentence for the status line.
    std::string Problem;
};

// Reads the configuration file into XML. Backslashes in FileName are taken as folder separators,
// so ".\config.xml" names config.xml in the working directory. The file itself is never touched.
TConfigRead ReadConfig(TSimpleXml& XML, const std::string& FileName);
// ReadConfig for callers that only need to know whether the file's document was read.
inline bool LoadConfig(TSimpleXml& XML, const std::string& FileName)
{
    return ReadConfig(XML, FileName).Loaded;
}

// Replaces XML's content with the built-in default document.
void LoadDefaultConfig(TSimpleXml& XML);

// Writes the whole document to FileName. The bytes go to a new file beside it, which then
// replaces FileName in one step, so an interrupted or failed write leaves the previous file
// whole. The file is left readable and writable by its owner only (mode 0600), since it may
// hold the keys of services. A file there that cannot be read as a document is the user's work
// that did not parse: its bytes are first kept beside it under the first free name of
// "<FileName>.broken", "<FileName>.broken.1", ..., and when they cannot be kept, the file is not
// replaced. Throws std::runtime_error naming the file and the system's reason.
void SaveConfig(TSimpleXml& XML, const std::string& FileName);
