/*
 * Maps a language code to the Tesseract language to read with, checking on disk whether that
 * language's data is installed.
 */
#include "ReadingLanguage.h"

#include "Languages.h"
#include "ReadingTexts.h"

#include <cstdlib>
#include <filesystem>

std::string TesseractLanguage(const std::string& Code)
{
    const TLanguage* language = FindLanguage(Code);
    return language ? language->Tesseract : std::string();
}

std::string TessdataFolder()
{
    // An empty TESSDATA_PREFIX counts as unset.
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix)
        return prefix;
    const char* const folders[] = {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                                   "/usr/share/tessdata", "/usr/local/share/tessdata"};
    for (const char* folder : folders) {
        // The error_code overload makes a folder that cannot be checked count as missing instead
        // of throwing.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            return folder;
    }
    // With none present, the first folder is still returned, so lookups there find no language
    // data.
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
    // English is taken as present and is not looked for on disk.
    if (name == "eng" || LanguageDataInstalled(TessdataFolder, name))
        return {name, std::string()};
    return {"eng", MissingLanguageText(name)};
}
