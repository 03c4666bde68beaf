#pragma once

class TAppSettings;
struct TLanguage;

// The user's own language: the setting MyLanguage, else the system locale's (LANG).
const TLanguage& UserLanguage(const TAppSettings& Settings);
// The same, with the settings read afresh (the command line's modes, which read them once).
const TLanguage& UserLanguage();
