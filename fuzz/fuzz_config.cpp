// A user's config.xml as the program takes it in: loaded (or replaced by the built-in default
// when it does not load), its services put into the catalogue and menus, every service chosen in
// turn with its last language pair, a request composed and the answer parser keyed for each. The
// document the program then writes must load again, and where its services and pairs read back
// the same, a new start must find each service's chosen pair remembered.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ConfigFile.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "FuzzSupport.h"
#include "HtmlParser.h"
#include "RequestComposition.h"
#include "ResultExtraction.h"
#include "SimpleXml.h"
#include "TranslatorSelection.h"

namespace
{

// More services or pairs than this only repeat the same paths.
constexpr int MaxChoices = 12;

void LoadOrDefault(TSimpleXml& Xml, const std::string& Text)
{
    try
    {
        Xml.LoadFromString(Text);
    }
    catch (const TSimpleXmlInvalid&)
    {
        LoadDefaultConfig(Xml);
    }
}

void Start(TTranslatorSelection& Selection, TSimpleXml& Xml, THtmlParser& Parser)
{
    Selection.OnConfigureParser = [&Parser](TSimpleXmlElem* Translator) {
        ConfigureParserKeys(Parser, GetChildValue(Translator, KeyTranslationStart),
                            GetChildValue(Translator, KeyTranslationEnd));
    };
    Selection.BuildTranslatorCatalogue(&Xml);
}

std::vector<std::string> Captions(const TRadioMenu& Menu)
{
    std::vector<std::string> Result;
    for (int I = 0; I < Menu.Count(); ++I)
        Result.push_back(Menu.Caption(I));
    return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    if (Size > 64 * 1024)
        return -1;
    TSimpleXml Xml;
    LoadOrDefault(Xml, std::string(reinterpret_cast<const char*>(Data), Size));

    THtmlParser Parser;
    TTranslatorSelection Selection;
    Start(Selection, Xml, Parser);
    fuzz::Require(Selection.LIST.Count() == Selection.popTranslators.Count(),
                  "catalogue and translator menu differ in length");

    const int Services = std::min(Selection.LIST.Count(), MaxChoices);
    std::vector<int> Chosen(static_cast<std::size_t>(Services), -1);
    std::vector<std::vector<std::string>> Pairs(static_cast<std::size_t>(Services));
    for (int I = 0; I < Services; ++I)
    {
        Selection.TranslatorMenuClick(I);
        fuzz::Require(Selection.FTranslator == Selection.LIST.Item(I)->Translator,
                      "choosing service " + std::to_string(I) + " made another one current");
        fuzz::Require(Selection.popTranslators.CheckedIndex() == I, "the translator menu checks another entry");
        fuzz::Require(Parser.KeyCount() == 1, "the answer parser holds other than one key");

        const TSimpleXmlElem* Translator = Selection.FTranslator;
        const std::string Pair = Selection.SelectedLanguage();
        const std::string Url = ComposeRequestUrl(GetChildValue(Translator, KeyUrl),
                                                  GetChildValue(Translator, KeySyntax), Pair, " x ");
        fuzz::Require(Url.find('?') != std::string::npos, "a request address without \"?\"");
        ReverseLanguagePair(Pair, GetChildValue(Translator, KeyLSep));

        const int Count = std::min(Selection.popLanguages.Count(), MaxChoices);
        if (Count > 0)
        {
            const int Pick = static_cast<int>(Size % static_cast<std::size_t>(Count));
            fuzz::Require(Selection.LangPairClick(Pick), "a pair of the menu was refused");
            fuzz::Require(Selection.popLanguages.CheckedIndex() == Pick, "the pair menu checks another entry");
            Chosen[static_cast<std::size_t>(I)] = Pick;
        }
        Pairs[static_cast<std::size_t>(I)] = Captions(Selection.popLanguages);
    }

    const std::string Saved = Xml.SaveToString();
    TSimpleXml Again;
    try
    {
        Again.LoadFromString(Saved);
    }
    catch (const TSimpleXmlInvalid& Error)
    {
        fuzz::Fail(std::string("the configuration the program wrote does not load: ") + Error.what() +
                   "\n  \"" + fuzz::Visible(Saved) + "\"");
    }

    THtmlParser ParserAgain;
    TTranslatorSelection Restarted;
    Start(Restarted, Again, ParserAgain);
    if (Captions(Restarted.popTranslators) != Captions(Selection.popTranslators))
        return 0; // blanks in a name may read back otherwise; nothing to compare then
    for (int I = 0; I < Services; ++I)
    {
        Restarted.TranslatorMenuClick(I);
        const TSimpleXmlElem* SelLang = FindChild(Restarted.FTranslator, KeySelLang);
        // A pair is remembered only in a sellang element, and an element with children does not
        // write its value.
        if (Chosen[static_cast<std::size_t>(I)] < 0 || !SelLang ||
            (SelLang->HasItems() && SelLang->Items().Count() > 0) ||
            Captions(Restarted.popLanguages) != Pairs[static_cast<std::size_t>(I)])
            continue;
        fuzz::Require(Restarted.popLanguages.CheckedIndex() == Chosen[static_cast<std::size_t>(I)],
                      "service " + std::to_string(I) + " does not remember pair " +
                          std::to_string(Chosen[static_cast<std::size_t>(I)]) + " after a restart");
    }
    return 0;
}
