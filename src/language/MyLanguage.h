#pragma once

#include "Languages.h"

#include <string>

// The user's own language: the setting MyLanguage when it names a language (an ISO 639-1 or
// 639-3 code), else the language of the system locale Lang ("es_ES.UTF-8"). "C", "POSIX", an
// empty and an unknown locale count as English.
const TLanguage& MyLanguage(const std::string& Setting, const std::string& Lang);
