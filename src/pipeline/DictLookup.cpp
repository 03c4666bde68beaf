#include "DictLookup.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "JsonAnswer.h"
#include "Languages.h"
#include "MultiHttpGrabber.h"
#include "RequestComposition.h"
#include "ServiceRequest.h"
#include "SimpleXml.h"
#include "TranslatorSelection.h"

#include <algorithm>
#include <cctype>

namespace
{

std::string Iso3Of(const std::string& Code)
{
    if (const TLanguage* Language = FindLanguage(Code))
        return Language->Iso3;
    std::string Lower = Code;
    // A code the table does not know: "XX" becomes "xx".
    std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char C) { return std::tolower(C); });
    return Lower;
}

std::string NameOf(const std::string& Iso3)
{
    const TLanguage* Language = FindLanguage(Iso3);
    return Language ? Language->Name : Iso3;
}

std::string ServerOf(const std::string& Server)
{
    std::string Base = Server;
    while (!Base.empty() && Base.back() == '/')
        Base.pop_back();
    return Base;
}

} // namespace

std::string DictDatabaseOf(const std::string& From, const std::string& To)
{
    return "fd-" + Iso3Of(From) + "-" + Iso3Of(To);
}

std::string DictDatabaseOfPair(const std::string& Pair, const std::string& Lsep)
{
    const TPairCodes Codes = SplitPairCodes(Pair, Lsep);
    return DictDatabaseOf(Codes.From, Codes.To);
}

std::string DictDefineUrl(const std::string& Server, const std::string& Word, const std::string& Database)
{
    return ServerOf(Server) + "/d:" + PercentEncode(Word) + ":" + PercentEncode(Database);
}

std::string DictMatchUrl(const std::string& Server, const std::string& Word, const std::string& Database)
{
    return ServerOf(Server) + "/m:" + PercentEncode(Word) + ":" + PercentEncode(Database) + ":" + DictNearStrategy;
}

std::string DictShowDatabasesUrl(const std::string& Server)
{
    return ServerOf(Server) + "/show:db";
}

bool IsOneWord(const std::string& Text)
{
    const std::string Word = TrimControl(Text);
    // Trimmed first, so line breaks at the ends do not count. Any byte up to 32 inside rejects it,
    // which covers blanks, tabs and line breaks. "open house" and "42" fail, and "über" passes
    // through its bytes above 0x7F.
    if (Word.empty() || Word.size() > 48)
        return false;
    if (std::any_of(Word.begin(), Word.end(), [](char C) { return static_cast<unsigned char>(C) <= 32; }))
        return false;
    return std::any_of(Word.begin(), Word.end(),
                       [](char C) { return std::isalpha(static_cast<unsigned char>(C)) || static_cast<unsigned char>(C) >= 0x80; });
}

bool DictDatabaseInstalled(const TDictAnswer& ShowDatabases, const std::string& Database)
{
    return std::any_of(ShowDatabases.Databases.begin(), ShowDatabases.Databases.end(),
                       [&](const TDictDatabase& D) { return D.Name == Database; });
}

std::vector<bool> InstalledDictPairs(const TSimpleXmlElem* Translator, const TDictAnswer& ShowDatabases)
{
    std::vector<bool> Installed;
    const TSimpleXmlElems* Pairs = FindChildItems(Translator, KeyLangPair);
    const std::string Lsep = GetChildValue(Translator, KeyLSep);
    // No pair items gives an empty vector; otherwise there is one flag per pair in position order.
    for (int Position = 0; Pairs && Position < Pairs->Count(); ++Position)
        Installed.push_back(DictDatabaseInstalled(
            ShowDatabases, DictDatabaseOfPair(TTranslatorSelection::PairCode(Translator, Position), Lsep)));
    return Installed;
}

std::string NoEntryText(const std::string& Word)
{
    return "No entry for \"" + Word + "\".";
}

std::string NoDictionaryText(const std::string& Database)
{
    // "fd-eng-deu": FreeDict's package is named after the database.
    std::string Pair = Database;
    // "fd-eng-deu" gives "eng-deu" and the names of eng and deu. The split is at the first dash,
    // and a code the table does not know is shown as it is. A bare "fd-" gets the generic text.
    if (Pair.compare(0, 3, "fd-") == 0 && Pair.size() > 3) {
        Pair.erase(0, 3);
        const std::size_t Dash = Pair.find('-');
        const std::string Languages = Dash == std::string::npos
            ? NameOf(Pair)
            : NameOf(Pair.substr(0, Dash)) + "-" + NameOf(Pair.substr(Dash + 1));
        return "No " + Languages + " dictionary is installed: install dict-freedict-" + Pair + ".";
    }
    return "No dictionary \"" + Database + "\" is installed.";
}

std::string NoDictServerText(int Port)
{
    return "The dictionary server on this computer does not answer (port " + std::to_string(Port) +
           "): install dictd.";
}

std::string DictTransferError(const std::string& Url, const std::string& Error)
{
    const std::string Scheme = DictScheme;
    // The scheme is compared case-insensitively. Any other error, or a non-dict address, is
    // returned unchanged.
    if (Error != TMultiHttpGrabber::UnableToConnect || Url.size() < Scheme.size() ||
        UpperCaseAZ(Url.substr(0, Scheme.size())) != UpperCaseAZ(Scheme))
        return Error;
    // dict://host:port/...; an IPv6 literal keeps its colons inside brackets.
    const std::string Rest = Url.substr(Scheme.size());
    const std::string Host = Rest.substr(0, Rest.find('/'));
    const std::size_t Bracket = Host.rfind(']');
    const std::size_t Colon = Host.rfind(':');
    int Port = DictDefaultPort;
    // The last colon counts only when it comes after any "]": "[::1]:2630" gives 2630, while
    // "[::1]" keeps 2628. Up to five digits keeps stoi within int range; anything else keeps the
    // default.
    if (Colon != std::string::npos && (Bracket == std::string::npos || Colon > Bracket)) {
        const std::string Digits = Host.substr(Colon + 1);
        if (!Digits.empty() && Digits.size() <= 5 &&
            std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; }))
            Port = std::stoi(Digits);
    }
    return NoDictServerText(Port);
}

std::string DictRefusalText(const TDictAnswer& Answer, const std::string& Word, const std::string& Database)
{
    switch (Answer.Outcome) {
    case doEntries: return {};
    // A reader that was not told the word still says that nothing was found.
    case doNoMatch: return Word.empty() ? std::string(NoTranslationText) : NoEntryText(Word);
    case doNoDatabase: return NoDictionaryText(Database);
    // Drops the three-digit code and its blank: "554 no databases present" gives "no databases
    // present". The min guards a line shorter than 4.
    case doRefused: return "The dictionary server refused: " + Answer.Refusal.substr(std::min<std::size_t>(4, Answer.Refusal.size()));
    case doCutOff: return "The dictionary server's answer was cut off.";
    // doMatches, doDatabases and doNotDict all land here.
    default: return "The answer is not a dictionary server's.";
    }
}
