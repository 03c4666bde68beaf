#include "UserLanguage.h"

#include "AppSettings.h"
#include "MyLanguage.h"

#include <cstdlib>

const TLanguage& UserLanguage()
{
    const char* lang = std::getenv("LANG");
    return MyLanguage(TAppSettings().ReadText(TAppSettings::MyLanguage).value_or(std::string()), lang ? lang : "");
}
