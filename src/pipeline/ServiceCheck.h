#pragma once

// Which services still answer: one "Hello" through every translator of the configuration.

#include <iosfwd>
#include <string>

class TServiceCall;

// The command-line option, without its leading "--".
inline constexpr const char* CheckServicesOption = "check-services";
inline constexpr const char* CheckText = "Hello";

// Reads the configuration file (the built-in default document when it cannot be read), sends
// CheckText with each translator and its remembered pair through Call, and writes one line per
// translator to Out, its fields separated by tabs: name, pair, milliseconds + " ms", then "ok"
// and the translation, or "failed" and the reason (line breaks within them as blanks). Returns
// 0 when every translator gave a translation, 1 otherwise or when there is none.
int CheckServices(const std::string& ConfigFileName, std::ostream& Out, const TServiceCall& Call);
// The same with a call of the default settings.
int CheckServices(const std::string& ConfigFileName, std::ostream& Out);
