#pragma once

#include <string>

class TSimpleXml;

// Reads the configuration file into XML. Backslashes in FileName are taken as folder separators,
// so ".\config.xml" names config.xml in the working directory. Returns false, dropping the error,
// when the file does not exist or cannot be read or parsed; the file itself is never touched.
bool LoadConfig(TSimpleXml& XML, const std::string& FileName);

// Replaces XML's content with the built-in default document.
void LoadDefaultConfig(TSimpleXml& XML);

// Writes the whole document to FileName. The bytes go to a new file beside it, which then
// replaces FileName in one step, so an interrupted or failed write leaves the previous file
// whole. The file is left readable and writable by its owner only (mode 0600), since it may
// hold the keys of services. Throws std::runtime_error naming the file and the system's reason.
void SaveConfig(TSimpleXml& XML, const std::string& FileName);
