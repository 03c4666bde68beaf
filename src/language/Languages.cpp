/*
 * Looks a code up in a fixed table of languages and in a table of other codes that lead to a row
 * of it. LookUp first matches the 639-1 and 639-3 columns exactly, then follows OtherCodes to a
 * 639-3 code and looks that up. FindLanguage adds case folding and a second try without a region
 * or variant. The returned pointers point into the static table, so they stay valid for the
 * program's life, and two codes of the same language give the same pointer.
 */
#include "Languages.h"

#include <algorithm>
#include <cctype>

namespace {

// Tesseract names its data after the 639-3 code, except where a fourth column says otherwise.
const TLanguage Languages[] = {
    {"af", "afr", "Afrikaans", "afr"},   {"am", "amh", "Amharic", "amh"},      {"ar", "ara", "Arabic", "ara"},
    {"as", "asm", "Assamese", "asm"},    {"az", "aze", "Azerbaijani", "aze"},  {"be", "bel", "Belarusian", "bel"},
    {"bg", "bul", "Bulgarian", "bul"},   {"bn", "ben", "Bengali", "ben"},      {"bo", "bod", "Tibetan", "bod"},
    {"bs", "bos", "Bosnian", "bos"},     {"br", "bre", "Breton", "bre"},       {"ca", "cat", "Catalan", "cat"},
    {"cs", "ces", "Czech", "ces"},       {"cy", "cym", "Welsh", "cym"},        {"da", "dan", "Danish", "dan"},
    {"de", "deu", "German", "deu"},      {"el", "ell", "Greek", "ell"},        {"en", "eng", "English", "eng"},
    {"eo", "epo", "Esperanto", "epo"},   {"es", "spa", "Spanish", "spa"},      {"et", "est", "Estonian", "est"},
    {"eu", "eus", "Basque", "eus"},      {"fa", "fas", "Persian", "fas"},      {"fi", "fin", "Finnish", "fin"},
    {"fo", "fao", "Faroese", "fao"},     {"fr", "fra", "French", "fra"},       {"fy", "fry", "Western Frisian", "fry"},
    {"ga", "gle", "Irish", "gle"},       {"gd", "gla", "Scottish Gaelic", "gla"}, {"gl", "glg", "Galician", "glg"},
    {"gu", "guj", "Gujarati", "guj"},    {"he", "heb", "Hebrew", "heb"},       {"hi", "hin", "Hindi", "hin"},
    {"hr", "hrv", "Croatian", "hrv"},    {"ht", "hat", "Haitian Creole", "hat"}, {"hu", "hun", "Hungarian", "hun"},
    {"hy", "hye", "Armenian", "hye"},    {"id", "ind", "Indonesian", "ind"},   {"is", "isl", "Icelandic", "isl"},
    {"it", "ita", "Italian", "ita"},     {"ja", "jpn", "Japanese", "jpn"},     {"jv", "jav", "Javanese", "jav"},
    {"ka", "kat", "Georgian", "kat"},    {"kk", "kaz", "Kazakh", "kaz"},       {"km", "khm", "Khmer", "khm"},
    {"kn", "kan", "Kannada", "kan"},     {"ko", "kor", "Korean", "kor"},       {"ku", "kmr", "Kurdish", "kmr"},
    {"ky", "kir", "Kyrgyz", "kir"},      {"la", "lat", "Latin", "lat"},        {"lb", "ltz", "Luxembourgish", "ltz"},
    {"lo", "lao", "Lao", "lao"},         {"lt", "lit", "Lithuanian", "lit"},   {"lv", "lav", "Latvian", "lav"},
    {"mi", "mri", "Maori", "mri"},       {"mk", "mkd", "Macedonian", "mkd"},   {"ml", "mal", "Malayalam", "mal"},
    {"mn", "mon", "Mongolian", "mon"},   {"mr", "mar", "Marathi", "mar"},      {"ms", "msa", "Malay", "msa"},
    {"mt", "mlt", "Maltese", "mlt"},     {"my", "mya", "Burmese", "mya"},      {"ne", "nep", "Nepali", "nep"},
    {"nl", "nld", "Dutch", "nld"},       {"no", "nor", "Norwegian", "nor"},    {"oc", "oci", "Occitan", "oci"},
    {"or", "ori", "Odia", "ori"},        {"pa", "pan", "Punjabi", "pan"},      {"pl", "pol", "Polish", "pol"},
    {"ps", "pus", "Pashto", "pus"},      {"pt", "por", "Portuguese", "por"},   {"qu", "que", "Quechua", "que"},
    {"ro", "ron", "Romanian", "ron"},    {"ru", "rus", "Russian", "rus"},      {"sa", "san", "Sanskrit", "san"},
    {"sd", "snd", "Sindhi", "snd"},      {"si", "sin", "Sinhala", "sin"},      {"sk", "slk", "Slovak", "slk"},
    {"sl", "slv", "Slovenian", "slv"},   {"sq", "sqi", "Albanian", "sqi"},     {"sr", "srp", "Serbian", "srp"},
    {"su", "sun", "Sundanese", "sun"},   {"sv", "swe", "Swedish", "swe"},      {"sw", "swa", "Swahili", "swa"},
    {"ta", "tam", "Tamil", "tam"},       {"te", "tel", "Telugu", "tel"},       {"tg", "tgk", "Tajik", "tgk"},
    {"th", "tha", "Thai", "tha"},        {"ti", "tir", "Tigrinya", "tir"},     {"tl", "tgl", "Tagalog", "tgl"},
    {"to", "ton", "Tongan", "ton"},      {"tr", "tur", "Turkish", "tur"},      {"tt", "tat", "Tatar", "tat"},
    {"ug", "uig", "Uyghur", "uig"},      {"uk", "ukr", "Ukrainian", "ukr"},    {"ur", "urd", "Urdu", "urd"},
    {"uz", "uzb", "Uzbek", "uzb"},       {"vi", "vie", "Vietnamese", "vie"},   {"yi", "yid", "Yiddish", "yid"},
    {"yo", "yor", "Yoruba", "yor"},      {"zh", "zho", "Chinese", "chi_sim"},
    {"", "ast", "Asturian", "ast"},      {"", "ceb", "Cebuano", "ceb"},        {"", "haw", "Hawaiian", "haw"},
};

// Other codes of the same languages: 639-2/B codes, 639-3 codes of a member language, and the
// old codes some detectors still give.
const std::pair<const char*, const char*> OtherCodes[] = {
    {"nb", "nor"},  {"nn", "nor"},  {"nob", "nor"}, {"nno", "nor"}, {"fre", "fra"}, {"ger", "deu"},
    {"dut", "nld"}, {"cze", "ces"}, {"gre", "ell"}, {"per", "fas"}, {"rum", "ron"}, {"slo", "slk"},
    {"alb", "sqi"}, {"arm", "hye"}, {"baq", "eus"}, {"geo", "kat"}, {"ice", "isl"}, {"mac", "mkd"},
    {"may", "msa"}, {"wel", "cym"}, {"bur", "mya"}, {"chi", "zho"}, {"tib", "bod"}, {"cmn", "zho"},
    {"iw", "heb"},  {"jw", "jav"},  {"in", "ind"},  {"kur", "kmr"}, {"mo", "ron"},
};

std::string Lower(std::string Text)
{
    // Each char goes through unsigned char, because handing tolower a negative value is undefined;
    // only bytes that tolower maps are changed.
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

// Matches exactly, so the caller lowers the code first.
const TLanguage* LookUp(const std::string& Code)
{
    // Without this an empty code would match the rows whose Iso1 is empty, such as Asturian.
    if (Code.empty())
        return nullptr;
    for (const TLanguage& language : Languages)
        if (Code == language.Iso1 || Code == language.Iso3)
            return &language;
    // Each alias leads to a 639-3 code that is in the table, so the recursion ends after one step:
    // "nb" gives "nor", which matches Norwegian.
    for (const auto& [other, iso3] : OtherCodes)
        if (Code == other)
            return LookUp(iso3);
    return nullptr;
}

} // namespace

// Tries the whole lowered code, then the part before the first '-' or '_'. "pt_BR" becomes
// "pt_br", misses, and "pt" gives Portuguese; "cat_valencia" gives Catalan through "cat". A code
// that misses and has neither separator is null.
const TLanguage* FindLanguage(const std::string& Code)
{
    const std::string code = Lower(Code);
    if (const TLanguage* language = LookUp(code))
        return language;
    const std::size_t cut = code.find_first_of("-_");
    return cut == std::string::npos ? nullptr : LookUp(code.substr(0, cut));
}

// The table's order: the rows with a 639-1 code, then the three without one.
std::vector<const TLanguage*> KnownLanguages()
{
    std::vector<const TLanguage*> languages;
    for (const TLanguage& language : Languages)
        languages.push_back(&language);
    return languages;
}
