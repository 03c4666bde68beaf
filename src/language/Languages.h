#pragma once

#include <string>
#include <vector>

// The one mapping of language codes to languages, whatever form a service writes them in: ISO
// 639-1 and 639-3 codes, the 639-2/B codes some services still use, any letter case, and a
// region or variant after "-" or "_" ("pt_BR", "zh-CN", "cat_valencia").
struct TLanguage
{
    const char* Iso1;      // ISO 639-1; empty where the language has none
    const char* Iso3;      // ISO 639-3
    const char* Name;      // in English
    const char* Tesseract; // the name of Tesseract's data for it

    // The ISO 639-1 code where the language has one, else the 639-3 code.
    std::string Code() const { return *Iso1 ? Iso1 : Iso3; }
};

// The language of a code in any of those forms; null when unknown.
const TLanguage* FindLanguage(const std::string& Code);

// Every language of the mapping, once each.
std::vector<const TLanguage*> KnownLanguages();
