#include "MyLanguage.h"

const TLanguage& MyLanguage(const std::string& Setting, const std::string& Lang)
{
    if (const TLanguage* language = FindLanguage(Setting))
        return *language;
    // "es_ES.UTF-8@euro": the language is what comes before the territory, codeset and modifier.
    const std::string code = Lang.substr(0, Lang.find_first_of("_.@"));
    if (const TLanguage* language = FindLanguage(code))
        return *language;
    return *FindLanguage("en");
}
