/*
 * Tests that map language codes to Tesseract data names, and that choose a reading language from
 * the data files present, falling back to English with a hint naming the package to install.
 */
#include "ReadingLanguage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(ReadingLanguageTest, CodesMapToTesseractNames)
{
    // Two- and three-letter codes map in any letter case, and a region after "_" or "-" is
    // ignored. Empty, unknown, one-letter and spelled-out names map to "".
    const struct {
        const char* Code;
        const char* Name;
    } cases[] = {
        {"en", "eng"}, {"eng", "eng"}, {"EN", "eng"},   {"es", "spa"},     {"spa", "spa"},
        {"fr", "fra"}, {"fre", "fra"}, {"de", "deu"},   {"DEU", "deu"},    {"ca", "cat"},
        {"pt", "por"}, {"pt_BR", "por"}, {"pt-br", "por"}, {"zh", "chi_sim"}, {"nb", "nor"},
        {"", ""},      {"xx", ""},     {"e", ""},       {"english", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TesseractLanguage(c.Code), c.Name) << c.Code;
}

TEST(ReadingLanguageTest, MissingDataFallsBackToEnglishWithThePackageNamed)
{
    TTempDir tessdata;
    // Only eng and spa data files exist in this folder.
    for (const char* name : {"eng", "spa"})
        std::ofstream(tessdata.File(std::string(name) + ".traineddata")) << "x";

    const struct {
        const char* Code;
        const char* Name;
        const char* Hint;
    } cases[] = {
        {"es", "spa", ""},
        {"EN", "eng", ""},
        {"de", "eng", "Read as English: the package tesseract-ocr-deu adds the language deu."},
        {"zh", "eng", "Read as English: the package tesseract-ocr-chi_sim adds the language chi_sim."},
        // No package would help with a code nobody knows.
        {"xx", "eng", ""},
    };
    for (const auto& c : cases) {
        const TReadingLanguage language = ChooseReadingLanguage(c.Code, tessdata.Path());
        EXPECT_EQ(language.Name, c.Name) << c.Code;
        EXPECT_EQ(language.Hint, c.Hint) << c.Code;
    }
}
