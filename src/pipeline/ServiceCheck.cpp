/*
 * Checks every named translator of a configuration by sending CheckText with its remembered pair
 * through TServiceCall and writing one tab-separated line for each. OneLine keeps the name, pair,
 * translation and error free of tabs and line breaks, so each translator stays on one line with
 * fixed columns.
 */
#include "ServiceCheck.h"

#include "ConfigFile.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "ServiceCall.h"
#include "ServiceEdits.h"
#include "SimpleXml.h"

#include <ostream>

namespace
{

// Replaces each CR, LF and tab by one blank: "a\r\nb" becomes "a  b", with two blanks.
std::string OneLine(std::string Text)
{
    for (char& C : Text)
        if (C == '\r' || C == '\n' || C == '\t')
            C = ' ';
    return Text;
}

} // namespace

int CheckServices(const std::string& ConfigFileName, std::ostream& Out, const TServiceCall& Call)
{
    TSimpleXml XML;
    // A file that cannot be loaded falls back to the built-in default document.
    if (!LoadConfig(XML, ConfigFileName))
        LoadDefaultConfig(XML);
    int Checked = 0;
    int Failed = 0;
    for (const TSimpleXmlElem* Translator : NamedTranslators(XML)) {
        const std::string Name = GetChildValue(Translator, KeyName);
        const std::string Pair = TServiceCall::RememberedPair(Translator);
        const TServiceCallResult Result = Call.Run(Translator, Pair, CheckText);
        ++Checked;
        Failed += Result.Ok ? 0 : 1;
        Out << OneLine(Name) << '\t' << OneLine(Pair) << '\t' << Result.Milliseconds << " ms\t"
            << (Result.Ok ? "ok\t" + OneLine(Result.Text) : "failed\t" + OneLine(Result.Error)) << std::endl;
    }
    if (Checked == 0)
        Out << "No translator in the configuration." << std::endl;
    // Returns 0 only when at least one translator was checked and none failed. Three checked with
    // one failure gives 1, and so does none checked.
    return Checked > 0 && Failed == 0 ? 0 : 1;
}

int CheckServices(const std::string& ConfigFileName, std::ostream& Out)
{
    // A default-constructed call carries the default timeouts and agent.
    return CheckServices(ConfigFileName, Out, TServiceCall());
}
