/*
 * Turns a local engine's refusal into install advice. The translator's missingpair text is looked
 * for in the error, and when it is present the package attribute of the pair at Position is
 * returned for MissingPackageStatusText to add to the status line.
 */
#include "PackageHint.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "ProgressTexts.h"
#include "SimpleXml.h"

std::string PairPackage(const TSimpleXmlElem* Translator, int Position)
{
    const TSimpleXmlElems* pairs = FindChildItems(Translator, KeyLangPair);
    // A missing pair list or a Position outside 0..Count-1 gives empty text.
    if (!pairs || Position < 0 || Position >= pairs->Count())
        return std::string();
    const TSimpleXmlProp* package = FindProperty(pairs->Item(Position), KeyPackage);
    return package ? package->Value() : std::string();
}

std::string MissingPairPackage(const std::string& MissingPair, const std::string& Package, const std::string& Error)
{
    // An empty MissingPair never matches, since every error would otherwise contain it.
    return MissingPair.empty() || Error.find(MissingPair) == std::string::npos ? std::string() : Package;
}

std::string MissingPairPackage(const TSimpleXmlElem* Translator, int Position, const std::string& Error)
{
    return MissingPairPackage(GetChildValue(Translator, KeyMissingPair), PairPackage(Translator, Position), Error);
}

std::string MissingPackageStatusText(const std::string& Error, const std::string& Package)
{
    return ErrorStatusText(Error) + "; install the Debian package " + Package + ".";
}
