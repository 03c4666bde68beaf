#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DictLookup.h"
#include "DictServer.h"
#include "ServiceCall.h"
#include "ServiceCatalogue.h"
#include "ServiceResources.h"
#include "SimpleXml.h"

#include <gtest/gtest.h>

// The dictionary service the program carries, pointed at a real dictd that the test starts: each
// pair names the FreeDict database and package that belong to it, and a word is looked up.

TEST(CarriedDictionaryTest, TheDictionaryServiceLooksUpThroughDictd)
{
    TServiceCatalogue Catalogue;
    LoadServiceCatalogue(Catalogue);
    const TServiceDefinition* Service = Catalogue.Find("Dictionary on this computer (dictd)");
    ASSERT_NE(Service, nullptr);
    TSimpleXmlElem& Translator = Service->Translator();
    EXPECT_EQ(GetChildValue(&Translator, KeyUrl), "dict://127.0.0.1:2628");

    const TSimpleXmlElems* Pairs = FindChildItems(&Translator, KeyLangPair);
    ASSERT_NE(Pairs, nullptr);
    ASSERT_GE(Pairs->Count(), 2);
    for (int I = 0; I < Pairs->Count(); ++I) {
        const TSimpleXmlElem* Pair = Pairs->Item(I);
        const std::string Database = DictDatabaseOfPair(FindProperty(Pair, KeyValue)->Value(), "|");
        EXPECT_EQ(FindProperty(Pair, KeyPackage)->Value(), "dict-freedict-" + Database.substr(3));
    }

    if (!TDictServer::Installed())
        GTEST_SKIP() << "dictd is not installed (make deps)";
    TDictServer Server;
    std::string Error;
    ASSERT_TRUE(Server.Start({{"fd-eng-deu", "_____\n\nhouse\nhouse /hˈaʊs/\nHaus <neut>\n"}}, false, Error)) << Error;
    FindChild(&Translator, KeyUrl)->SetValue(Server.Address());
    const TServiceCallResult Result = TServiceCall().Run(&Translator, "eng|deu", "house");
    EXPECT_TRUE(Result.Ok) << Result.Error;
    EXPECT_EQ(Result.Text, "house /hˈaʊs/\nHaus <neut>");
}
