#pragma once

// The small page of our own that shows a translation, and writing it to disk.

#include <string>

// The page around Result, byte for byte: eight head lines each ending in CR LF (the meta line
// declaring Charset), Result and CR LF, the right-aligned TranslatorName, "</body></html>".
// Nothing is escaped: the result is HTML as the service delivered it.
std::string ResultPageText(const std::string& Result, const std::string& Charset,
                           const std::string& TranslatorName);

// Splits Text into lines at CR LF, CR or LF and writes each line followed by CR LF, bytes
// unchanged, over FileName. A break at the very end adds no empty line. Throws std::runtime_error
// naming the file when it cannot be created or written.
void SaveTextFile(const std::string& Text, const std::string& FileName);

// "file://" + the file's absolute path (so three slashes before the first folder). A relative
// name lies in the current directory; "." and ".." are resolved by name; blanks and other
// characters stay as they are. An empty name raises std::filesystem::filesystem_error.
std::string FileNameToUrl(const std::string& FileName);
