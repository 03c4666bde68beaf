#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class TLanguageDetector;
class TServiceCall;
class TSimpleXml;
class TSimpleXmlElem;
struct TLanguage;

// parlino --print [--service NAME] [--pair CODE] [TEXT...]: one translation on the terminal, with
// no window, no display and no lock, so it runs beside a running Parlino; it writes no file.
struct TPrintRequest
{
    std::string Service;            // a translator's name; empty for the current one
    std::string Pair;               // a pair's code as its value attribute writes it; empty for the remembered one
    std::vector<std::string> Texts; // joined by blanks; none: the whole of standard input
};

// Reads ConfigFileName (the built-in default when it cannot be read), translates, and writes the
// translation as plain UTF-8 text and a line end to Out (a streamed answer piece by piece as it
// comes, flushed each time; what came before an error stays, ended by a line end). Without a pair named, the language of the
// text chooses the direction as the selection key does (My: the user's own language). Returns 0,
// or 1 with the reason on Err: an unknown service or pair, no translation, the service's own
// error, no connection.
int PrintCommand(const std::string& ConfigFileName, const TPrintRequest& Request, std::istream& In,
                 std::ostream& Out, std::ostream& Err, const TServiceCall& Call, TLanguageDetector& Detector,
                 const TLanguage& My);

// A command's text: its words joined by blanks, or, with none, the whole of In without the line
// end after its last line.
std::string CommandText(const std::vector<std::string>& Words, std::istream& In);

// Loads ConfigFileName into XML (the built-in default where it cannot be read) and returns the
// service the window would make current, or null when there is none.
TSimpleXmlElem* LoadCurrentTranslator(TSimpleXml& XML, const std::string& ConfigFileName);
