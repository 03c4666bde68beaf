#include "ReadingLanguage.h"

#include "ReadingTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

// ISO 639-1 and 639-3 codes of the languages Debian carries Tesseract data for, with the few
// 639-2/B codes still met in services' pair lists. Tesseract names its data after 639-3 codes,
// except where noted.
const std::pair<const char*, const char*> Languages[] = {
    {"af", "afr"}, {"am", "amh"}, {"ar", "ara"}, {"as", "asm"}, {"az", "aze"}, {"be", "bel"},
    {"bg", "bul"}, {"bn", "ben"}, {"bo", "bod"}, {"bs", "bos"}, {"br", "bre"}, {"ca", "cat"},
    {"cs", "ces"}, {"cy", "cym"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"en", "eng"},
    {"eo", "epo"}, {"es", "spa"}, {"et", "est"}, {"eu", "eus"}, {"fa", "fas"}, {"fi", "fin"},
    {"fo", "fao"}, {"fr", "fra"}, {"fy", "fry"}, {"ga", "gle"}, {"gd", "gla"}, {"gl", "glg"},
    {"gu", "guj"}, {"he", "heb"}, {"hi", "hin"}, {"hr", "hrv"}, {"ht", "hat"}, {"hu", "hun"},
    {"hy", "hye"}, {"id", "ind"}, {"is", "isl"}, {"it", "ita"}, {"ja", "jpn"}, {"jv", "jav"},
    {"ka", "kat"}, {"kk", "kaz"}, {"km", "khm"}, {"kn", "kan"}, {"ko", "kor"}, {"ku", "kmr"},
    {"ky", "kir"}, {"la", "lat"}, {"lb", "ltz"}, {"lo", "lao"}, {"lt", "lit"}, {"lv", "lav"},
    {"mi", "mri"}, {"mk", "mkd"}, {"ml", "mal"}, {"mn", "mon"}, {"mr", "mar"}, {"ms", "msa"},
    {"mt", "mlt"}, {"my", "mya"}, {"ne", "nep"}, {"nl", "nld"}, {"no", "nor"}, {"nb", "nor"},
    {"oc", "oci"}, {"or", "ori"}, {"pa", "pan"}, {"pl", "pol"}, {"ps", "pus"}, {"pt", "por"},
    {"qu", "que"}, {"ro", "ron"}, {"ru", "rus"}, {"sa", "san"}, {"sd", "snd"}, {"si", "sin"},
    {"sk", "slk"}, {"sl", "slv"}, {"sq", "sqi"}, {"sr", "srp"}, {"su", "sun"}, {"sv", "swe"},
    {"sw", "swa"}, {"ta", "tam"}, {"te", "tel"}, {"tg", "tgk"}, {"th", "tha"}, {"ti", "tir"},
    {"tl", "tgl"}, {"to", "ton"}, {"tr", "tur"}, {"tt", "tat"}, {"ug", "uig"}, {"uk", "ukr"},
    {"ur", "urd"}, {"uz", "uzb"}, {"vi", "vie"}, {"yi", "yid"}, {"yo", "yor"}, {"zh", "chi_sim"},
    // 639-3 codes whose data goes by another name, and 639-2/B codes.
    {"zho", "chi_sim"}, {"nob", "nor"}, {"nno", "nor"}, {"fre", "fra"}, {"ger", "deu"},
    {"dut", "nld"}, {"cze", "ces"}, {"gre", "ell"}, {"per", "fas"}, {"rum", "ron"},
    {"slo", "slk"}, {"alb", "sqi"}, {"arm", "hye"}, {"baq", "eus"}, {"geo", "kat"},
    {"ice", "isl"}, {"mac", "mkd"}, {"may", "msa"}, {"wel", "cym"}, {"bur", "mya"},
    {"chi", "chi_sim"}, {"tib", "bod"},
};

std::string Lower(std::string Text)
{
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

std::string LookUp(const std::string& Code)
{
    for (const auto& [iso, name] : Languages) {
        if (Code == iso)
            return name;
    }
    // A 639-3 code that names its own data.
    for (const auto& [iso, name] : Languages) {
        if (Code == name)
            return name;
    }
    return std::string();
}

} // namespace

std::string TesseractLanguage(const std::string& Code)
{
    const std::string code = Lower(Code);
    std::string name = LookUp(code);
    if (name.empty()) {
        const std::size_t cut = code.find_first_of("-_");
        if (cut != std::string::npos)
            name = LookUp(code.substr(0, cut));
    }
    return name;
}

std::string TessdataFolder()
{
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix)
        return prefix;
    const char* const folders[] = {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                                   "/usr/share/tessdata", "/usr/local/share/tessdata"};
    for (const char* folder : folders) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            return folder;
    }
    return folders[0];
}

bool LanguageDataInstalled(const std::string& TessdataFolder, const std::string& TesseractName)
{
    std::error_code error;
    return std::filesystem::is_regular_file(
        std::filesystem::path(TessdataFolder) / (TesseractName + ".traineddata"), error);
}

TReadingLanguage ChooseReadingLanguage(const std::string& Code, const std::string& TessdataFolder)
{
    const std::string name = TesseractLanguage(Code);
    if (name.empty())
        return {"eng", std::string()};
    if (name == "eng" || LanguageDataInstalled(TessdataFolder, name))
        return {name, std::string()};
    return {"eng", MissingLanguageText(name)};
}
