/*
 * Tests TGestureDirection::Choose, which picks a pair and direction from a translator's pair list
 * by detecting the language of a text against the pair codes and the user's own language. Without
 * the detection library it keeps the current pair and gives a note saying why, on the first call
 * only.
 */
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "SimpleXml.h"
#include "LanguageDetector.h"
#include "TextDirection.h"

#include <gtest/gtest.h>

namespace {

// Two pairs split at "|"; sellang 0 makes the first one current.
const char* const Pairs = "<translators><translator><name>P</name><selected>1</selected><langpair>"
                          "<option value=\"eng|spa\">English to Spanish</option>"
                          "<option value=\"cat|eng\">Catalan to English</option>"
                          "</langpair><sellang>0</sellang><lsep>|</lsep></translator></translators>";

const TSimpleXmlElem* LoadTranslator(TSimpleXml& Xml)
{
    Xml.LoadFromString(Pairs);
    return FindChild(&Xml.Root(), KeyTranslator);
}

} // namespace

TEST(TextDirectionTest, AGestureTextIsDetectedAmongThePairAndMyLanguage)
{
    TSimpleXml xml;
    const TSimpleXmlElem* translator = LoadTranslator(xml);
    // The rest of the test needs the translator element to have been found.
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(PairCodes(translator), (std::vector<std::string>{"eng|spa", "cat|eng"}));
    TGestureDirection direction;
    const TLanguage& english = *FindLanguage("en");
    // Spanish text from an English user matches the TO side of pair 0, so the choice is pair 0
    // reversed.
    const TDirectionChoice spanish = direction.Choose(translator, 0, "¿Dónde está la estación?", english);
    EXPECT_EQ(spanish.Position, 0);
    EXPECT_TRUE(spanish.Reverse);
    // Catalan text matches the FROM side of pair 1, so that pair is used forward.
    const TDirectionChoice catalan = direction.Choose(translator, 0, "El tren surt a les vuit del matí", english);
    EXPECT_EQ(catalan.Position, 1);
    EXPECT_FALSE(catalan.Reverse);
    EXPECT_TRUE(direction.Detector().Loaded());
}

TEST(TextDirectionTest, WithoutTheDetectorTheCurrentPairGoesAndWhyIsSaidOnce)
{
    TSimpleXml xml;
    const TSimpleXmlElem* translator = LoadTranslator(xml);
    // The library file named here does not exist, so detection cannot load.
    TGestureDirection direction("libparlino-missing.so");
    const TLanguage& english = *FindLanguage("en");
    const TDirectionChoice first = direction.Choose(translator, 0, "¿Dónde está la estación?", english);
    EXPECT_EQ(first.Position, 0);
    EXPECT_FALSE(first.Reverse);
    EXPECT_EQ(first.Note, "Language detection needs the package libcld2-0.");
    // The second call with the same missing library keeps the current pair and has an empty note.
    const TDirectionChoice second = direction.Choose(translator, 0, "¿Dónde está la estación?", english);
    EXPECT_EQ(second.Position, 0);
    EXPECT_EQ(second.Note, "");
    // Used directly, the detector throws TDetectorMissing instead of returning a result.
    EXPECT_THROW(TLanguageDetector("libparlino-missing.so").Detect("Hola", {}), TDetectorMissing);
}
