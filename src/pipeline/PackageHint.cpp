#include "PackageHint.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "ProgressTexts.h"
#include "SimpleXml.h"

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
