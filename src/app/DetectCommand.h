#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class TLanguageDetector;
struct TLanguage;

// parlino --detect [TEXT...]: the language of TEXT (or standard input), told on the terminal
// with no window, no display and no lock; it writes no file. The candidates are the languages of
// the current pair of ConfigFileName (the built-in default when it cannot be read) and My.
// Prints "es<tab>Spanish<tab>sure" (or "not sure"); returns 0, or 1 when no language could be
// told at all or the detector is missing (said on Err).
int DetectCommand(const std::string& ConfigFileName, const std::vector<std::string>& Texts, std::istream& In,
                  std::ostream& Out, std::ostream& Err, TLanguageDetector& Detector, const TLanguage& My);
