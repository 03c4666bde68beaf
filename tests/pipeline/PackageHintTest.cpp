/*
 * Checks MissingPairPackage, which returns the package attribute of one language-pair option when
 * the service's error contains the translator's own <missingpair> words. Also checks the status
 * text built from that package.
 */
#include "PackageHint.h"

#include "SimpleXml.h"

#include <gtest/gtest.h>

TEST(PackageHint, TheEnginesRefusalOfAPairNamesThePairsPackage)
{
    TSimpleXml document;
    document.LoadFromString("<translator><missingpair>That pair is not installed</missingpair><langpair>"
                            "<option value=\"eng|spa\" package=\"apertium-eng-spa\">a</option>"
                            "<option value=\"spa|ita\" package=\"apertium-spa-ita\">b</option>"
                            "<option value=\"xxx|yyy\">c</option></langpair></translator>");
    const TSimpleXmlElem* translator = &document.Root();
    struct TCase {
        int Position;
        const char* Error;
        const char* Package;
    };
    // Position indexes the <langpair> options from zero. The words match with case and may sit
    // inside a longer error, such as one prefixed with the HTTP status. Other wording, an option
    // without a package, and positions outside 0 to 2 all give an empty string.
    const TCase cases[] = {
        {1, "That pair is not installed", "apertium-spa-ita"},
        {0, "400 Bad Request: That pair is not installed", "apertium-eng-spa"},
        {1, "That pair is invalid, use e.g. eng|spa", ""},
        {1, "that pair is not installed", ""},
        {2, "That pair is not installed", ""},
        {3, "That pair is not installed", ""},
        {-1, "That pair is not installed", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MissingPairPackage(translator, c.Position, c.Error), c.Package) << c.Position << " " << c.Error;

    // A translator without <missingpair> gives no package even when the option names one.
    TSimpleXml plain;
    plain.LoadFromString("<translator><langpair><option value=\"a|b\" package=\"p\">a</option></langpair></translator>");
    EXPECT_EQ(MissingPairPackage(&plain.Root(), 0, "That pair is not installed"), "")
        << "a service that names no such words gives no advice";
    // A null translator gives an empty string.
    EXPECT_EQ(MissingPairPackage(nullptr, 0, "That pair is not installed"), "");

    EXPECT_EQ(MissingPackageStatusText("That pair is not installed", "apertium-spa-ita"),
              "Error: That pair is not installed; install the Debian package apertium-spa-ita.");
}
