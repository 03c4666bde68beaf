#pragma once

struct TLanguage;

// The user's own language: the setting MyLanguage, else the system locale's (LANG).
const TLanguage& UserLanguage();
