#include "DirectionChoice.h"
#include "Languages.h"
#include "MyLanguage.h"

#include <gtest/gtest.h>

TEST(LanguagesTest, CodesInEveryFormNameOneLanguage)
{
    const struct {
        const char* Code;
        const char* Iso1; // "" for none
    } cases[] = {
        {"en", "en"},  {"eng", "en"},  {"EN", "en"},           {"Eng", "en"},   {"spa", "es"},
        {"ES", "es"},  {"fre", "fr"},  {"cat_valencia", "ca"}, {"por_BR", "pt"}, {"pt-br", "pt"},
        {"zh-CN", "zh"}, {"zh_TW", "zh"}, {"chi_sim", "zh"},   {"nob", "no"},   {"iw", "he"},
        {"", ""},      {"xx", ""},     {"e", ""},              {"english", ""}, {"_en", ""},
    };
    for (const auto& c : cases) {
        const TLanguage* language = FindLanguage(c.Code);
        if (*c.Iso1) {
            ASSERT_NE(language, nullptr) << c.Code;
            EXPECT_STREQ(language->Iso1, c.Iso1) << c.Code;
        } else {
            EXPECT_EQ(language, nullptr) << c.Code;
        }
    }
    // 639-1 where there is one, else 639-3; and the English name.
    EXPECT_EQ(FindLanguage("spa")->Code(), "es");
    EXPECT_EQ(FindLanguage("ast")->Code(), "ast");
    EXPECT_STREQ(FindLanguage("cat_valencia")->Name, "Catalan");
}

TEST(LanguagesTest, MyLanguageIsTheSettingElseTheLocale)
{
    const struct {
        const char* Setting;
        const char* Lang;
        const char* Code;
    } cases[] = {
        {"", "es_ES.UTF-8", "es"}, {"", "ca_ES.UTF-8@valencia", "ca"}, {"", "pt_BR", "pt"},
        {"", "C", "en"},           {"", "POSIX", "en"},                {"", "C.UTF-8", "en"},
        {"", "", "en"},            {"fra", "es_ES.UTF-8", "fr"},       {"DE", "C", "de"},
        // A setting that names no language leaves the locale in charge.
        {"klingon", "es_ES.UTF-8", "es"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyLanguage(c.Setting, c.Lang).Code(), c.Code) << c.Setting << " " << c.Lang;
}

TEST(LanguagesTest, TheDetectedLanguageChoosesTheDirection)
{
    const std::vector<std::string> apertium = {"eng|spa", "spa|eng", "eng|cat", "cat|eng", "fra|spa", "por|spa"};
    const std::vector<std::string> babelfish = {"en_de", "de_en", "fr_en", "es_en"};
    const TLanguage& en = *FindLanguage("en");
    const TLanguage& es = *FindLanguage("es");
    const struct {
        const std::vector<std::string>* Pairs;
        const char* LSep;
        int Current;
        const char* Detected; // "" for none
        bool Sure;
        const TLanguage& My;
        int Position;
        bool Reverse;
        const char* Note;
    } cases[] = {
        // In the pair's source: as it is; in its target: reversed, as Reverse sends it.
        {&apertium, "|", 0, "en", true, en, 0, false, "English to Spanish (detected)"},
        {&apertium, "|", 0, "es", true, en, 0, true, "Spanish to English (detected)"},
        {&babelfish, "_", 0, "de", true, en, 0, true, "German to English (detected)"},
        // In neither: the service's pair from it to my language, for this request.
        {&apertium, "|", 0, "ca", true, en, 3, false, "Catalan to English (detected)"},
        {&babelfish, "_", 0, "fr", true, en, 2, false, "French to English (detected)"},
        {&apertium, "|", 2, "fr", true, es, 4, false, "French to Spanish (detected)"},
        // ... and the current pair where the service has no such pair.
        {&apertium, "|", 0, "fr", true, en, 0, false, ""},
        {&apertium, "|", 0, "pt", true, en, 0, false, ""},
        {&apertium, "|", 0, "de", true, en, 0, false, ""},
        // Not sure, or nothing detected: the current pair, whatever the guess.
        {&apertium, "|", 0, "es", false, en, 0, false, ""},
        {&apertium, "|", 0, "ca", false, en, 0, false, ""},
        {&apertium, "|", 1, "", false, en, 1, false, ""},
        // No current pair: nothing to choose from.
        {&apertium, "|", -1, "es", true, en, -1, false, ""},
    };
    for (const auto& c : cases) {
        const TDetection detected{*c.Detected ? FindLanguage(c.Detected) : nullptr, c.Sure};
        const TDirectionChoice choice = ChooseDirection(*c.Pairs, c.Current, c.LSep, detected, c.My);
        SCOPED_TRACE(std::string(c.Detected) + (c.Sure ? " sure" : " not sure") + " with my " + c.My.Code());
        EXPECT_EQ(choice.Position, c.Position);
        EXPECT_EQ(choice.Reverse, c.Reverse);
        EXPECT_EQ(choice.Note, c.Note);
    }
}
