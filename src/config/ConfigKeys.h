#pragma once

// Names of the configuration elements and attributes, upper case: the lookups upper-case each
// child's name and compare it with one of these.
inline constexpr const char* KeyTranslator = "TRANSLATOR";
inline constexpr const char* KeyName = "NAME";
inline constexpr const char* KeySelected = "SELECTED";
inline constexpr const char* KeyDescription = "DESCRIPTION";
inline constexpr const char* KeySelTrans = "SELTRANS";
inline constexpr const char* KeyLangPair = "LANGPAIR";
inline constexpr const char* KeyValue = "VALUE";
inline constexpr const char* KeySelLang = "SELLANG";
inline constexpr const char* KeyCharset = "CHARSET";
inline constexpr const char* KeyUrl = "URL";
inline constexpr const char* KeySyntax = "SYNTAX";
inline constexpr const char* KeyLSep = "LSEP";
inline constexpr const char* KeyTranslationStart = "TRANSLATIONSTART";
inline constexpr const char* KeyTranslationEnd = "TRANSLATIONEND";
// Optional children for services that answer JSON, take POST or need request headers.
inline constexpr const char* KeyAnswer = "ANSWER";
inline constexpr const char* KeyTranslationPath = "TRANSLATIONPATH";
inline constexpr const char* KeyErrorPath = "ERRORPATH";
inline constexpr const char* KeyTextFormat = "TEXTFORMAT";
inline constexpr const char* KeyMethod = "METHOD";
inline constexpr const char* KeyHeader = "HEADER";
inline constexpr const char* KeyAgent = "AGENT";
inline constexpr const char* KeyEncodeQuery = "ENCODEQUERY";
// A ready service definition's question for the key that fills its "[KEY]".
inline constexpr const char* KeyKeyPrompt = "KEYPROMPT";
// A local engine's words for a pair whose package is missing, and a pair's package (attribute).
inline constexpr const char* KeyMissingPair = "MISSINGPAIR";
inline constexpr const char* KeyPackage = "PACKAGE";
// Services whose request is a JSON body (language models): the body template, the model it names
// and the prompt it sends, the address that lists the server's models, and the server's name for
// "start it first".
inline constexpr const char* KeyBody = "BODY";
inline constexpr const char* KeyModel = "MODEL";
inline constexpr const char* KeyPrompt = "PROMPT";
inline constexpr const char* KeyModels = "MODELS";
inline constexpr const char* KeyServer = "SERVER";
