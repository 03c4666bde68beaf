#include "PackageHint.h"

#include "ConfigLookups.h"
#include "ProgressTexts.h"
#include "SimpleXml.h"

namespace {

inline constexpr const char* KeyMissingPair = "MISSINGPAIR";
inline constexpr const char* KeyLangPair = "LANGPAIR";
inline constexpr const char* KeyPackage = "PACKAGE";

} // namespace

std::string MissingPairPackage(const TSimpleXmlElem* Translator, int Position, const std::string& Error)
{
    const std::string words = GetChildValue(Translator, KeyMissingPair);
    if (words.empty() || Error.find(words) == std::string::npos || Position < 0)
        return std::string();
    const TSimpleXmlElems* pairs = FindChildItems(Translator, KeyLangPair);
    if (!pairs || Position >= pairs->Count())
        return std::string();
    const TSimpleXmlProp* package = FindProperty(pairs->Item(Position), KeyPackage);
    return package ? package->Value() : std::string();
}

std::string MissingPackageStatusText(const std::string& Error, const std::string& Package)
{
    return ErrorStatusText(Error) + "; install the Debian package " + Package + ".";
}
