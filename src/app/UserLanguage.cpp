/*
 * Finds the user's language by passing the stored MyLanguage setting and the LANG variable to
 * MyLanguage.
 */
#include "UserLanguage.h"

#include "AppSettings.h"
#include "MyLanguage.h"

#include <cstdlib>

const TLanguage& UserLanguage(const TAppSettings& Settings)
{
    const char* lang = std::getenv("LANG");
    // A missing setting or an unset LANG is passed as an empty text.
    return MyLanguage(Settings.ReadText(TAppSettings::MyLanguage).value_or(std::string()), lang ? lang : "");
}

const TLanguage& UserLanguage()
{
    return UserLanguage(TAppSettings());
}
