#pragma once

#include <string>

// A translation service on the loopback server, for the window's tests and benchmarks: its answer
// carries the translation in a textarea.
inline std::string LoopConfig(const std::string& Url, const std::string& Start = "textarea name=q",
                              const std::string& End = "/textarea")
{
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
           "<translators>\r\n"
           " <translator>\r\n"
           "  <name>Loop</name>\r\n"
           "  <selected>1</selected>\r\n"
           "  <langpair>\r\n"
           "   <option value=\"en_de\">English to German</option>\r\n"
           "   <option value=\"de_en\">German to English</option>\r\n"
           "  </langpair>\r\n"
           "  <sellang>0</sellang>\r\n"
           "  <charset>UTF-8</charset>\r\n"
           "  <URL>" + Url + "</URL>\r\n"
           "  <syntax>lp=[LANGUAGE];q=[QUERY]</syntax>\r\n"
           "  <lsep>_</lsep>\r\n"
           "  <translationstart>" + Start + "</translationstart>\r\n"
           "  <translationend>" + End + "</translationend>\r\n"
           " </translator>\r\n"
           "</translators>";
}

// The service's answer page for Translation.
inline std::string Answer(const std::string& Translation)
{
    return "<html><body>\n<textarea name=q>" + Translation + "</textarea>\n</body></html>\n";
}

// A service with English-Spanish both ways, Catalan to English and French to Spanish, English to
// Spanish remembered; its requests carry the pair as "from=spa&to=eng".
inline std::string PairsConfig(const std::string& Url)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
           "<translators>\r\n"
           " <translator>\r\n"
           "  <name>Pairs</name>\r\n"
           "  <selected>1</selected>\r\n"
           "  <langpair>\r\n"
           "   <option value=\"eng|spa\">English to Spanish</option>\r\n"
           "   <option value=\"spa|eng\">Spanish to English</option>\r\n"
           "   <option value=\"cat|eng\">Catalan to English</option>\r\n"
           "   <option value=\"fra|spa\">French to Spanish</option>\r\n"
           "  </langpair>\r\n"
           "  <sellang>0</sellang>\r\n"
           "  <charset>UTF-8</charset>\r\n"
           "  <URL>" + Url + "</URL>\r\n"
           "  <syntax>from=[FROM];to=[TO];q=[QUERY]</syntax>\r\n"
           "  <lsep>|</lsep>\r\n"
           "  <translationstart>textarea name=q</translationstart>\r\n"
           "  <translationend>/textarea</translationend>\r\n"
           " </translator>\r\n"
           "</translators>";
}

// The loop service with a dictionary service at Dictd added after it.
inline std::string ConfigWithDictionary(const std::string& TranslationUrl, const std::string& Dictd, bool DictCurrent = false)
{
    std::string config = LoopConfig(TranslationUrl);
    if (DictCurrent)
        config.replace(config.find("<selected>1</selected>"), 21, "<selected>0</selected>");
    const std::string dictionary = " <translator>\r\n  <name>Dictionary</name>\r\n  <selected>" +
                                   std::string(DictCurrent ? "1" : "0") +
                                   "</selected>\r\n  <langpair>\r\n   <option value=\"eng|deu\">English to German</option>\r\n"
                                   "  </langpair>\r\n  <sellang>0</sellang>\r\n  <charset>UTF-8</charset>\r\n  <URL>" +
                                   Dictd + "</URL>\r\n  <lsep>|</lsep>\r\n  <answer>dict</answer>\r\n </translator>\r\n";
    config.insert(config.rfind("</translators>"), dictionary);
    return config;
}

// A language model's service on the loopback server (Ollama's native chat), its answer streamed
// as JSON lines.
inline std::string ModelLoopConfig(const std::string& Url)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<translators>\n <translator>\n  <name>Model</name>\n"
           "  <selected>1</selected>\n"
           "  <langpair>\n   <option value=\"en|es\">English to Spanish</option>\n"
           "   <option value=\"es|en\">Spanish to English</option>\n  </langpair>\n  <sellang>0</sellang>\n"
           "  <charset>UTF-8</charset>\n  <URL>" + Url + "</URL>\n  <lsep>|</lsep>\n  <model>llama3.2</model>\n"
           "  <prompt>Translate from [FROMNAME] to [TONAME].</prompt>\n"
           "  <body>{\"model\":[MODEL],\"stream\":true,\"messages\":[{\"role\":\"system\",\"content\":[PROMPT]},"
           "{\"role\":\"user\",\"content\":[QUERY]}]}</body>\n  <answer>json-lines</answer>\n </translator>\n"
           "</translators>\n";
}

// One line of such an answer.
inline std::string ModelLine(const std::string& Content, bool Done = false)
{
    return "{\"model\":\"llama3.2\",\"message\":{\"role\":\"assistant\",\"content\":\"" + Content +
           "\"},\"done\":" + (Done ? "true" : "false") + "}\n";
}
