#include "LanguageDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// CLD2 itself through the module, on texts from two words to a paragraph. "not sure" is always
// an acceptable answer where a language would be a guess; a wrong language never is.

namespace {

struct TCase
{
    const char* Text;
    std::vector<std::string> Candidates;
    const char* Language; // the ISO code, or "" when nothing may be told
    bool Sure;
};

} // namespace

TEST(LanguageDetectorTest, TextsFromTwoWordsToAParagraph)
{
    const std::vector<std::string> none;
    const std::vector<std::string> engSpa = {"eng", "spa", "en"};
    const TCase cases[] = {
        // Two words: too few for CLD2 alone, unless the pair's languages are given.
        {"Good morning", none, "en", true},
        {"Good morning", engSpa, "en", true},
        {"Buenos días", engSpa, "es", true},
        {"Bom dia", none, "", false},
        {"Bom dia", {"por", "spa"}, "pt", true},
        {"Hola", engSpa, "", false},
        {"Merci beaucoup", none, "fr", true},
        {"Moltes gràcies", engSpa, "ca", true},
        // Portuguese is not the pair's: the hints must not make it Spanish.
        {"Obrigado", engSpa, "pt", false},
        // Galician to CLD2 alone; the pair's Spanish settles it, and without the pair it is a toss.
        {"¿Dónde está la estación?", engSpa, "es", true},
        {"¿Dónde está la estación?", none, "gl", false},
        // Sentences.
        {"The train leaves at eight", none, "en", true},
        {"el tren sale a las ocho de la mañana", engSpa, "es", true},
        {"le train part à huit heures", engSpa, "fr", true},
        {"el tren surt a les vuit del matí", engSpa, "ca", true},
        {"o comboio parte às oito da manhã", engSpa, "pt", true},
        {"o comboio parte às oito da manhã", {"por", "eng"}, "pt", true},
        // Paragraphs.
        {"La estación de tren está cerca del centro de la ciudad. Los billetes se compran en la taquilla "
         "o en las máquinas automáticas, y los trenes salen cada media hora hacia la costa.",
         none, "es", true},
        {"L'estació de tren és a prop del centre de la ciutat. Els bitllets es compren a la taquilla o a les "
         "màquines automàtiques, i els trens surten cada mitja hora cap a la costa.",
         engSpa, "ca", true},
        {"A estação de comboios fica perto do centro da cidade. Os bilhetes compram-se na bilheteira ou nas "
         "máquinas automáticas, e os comboios partem de meia em meia hora para a costa.",
         engSpa, "pt", true},
        {"La gare se trouve près du centre-ville. Les billets s'achètent au guichet ou aux distributeurs "
         "automatiques, et les trains partent toutes les demi-heures vers la côte.",
         none, "fr", true},
        {"The railway station is close to the centre of the town. Tickets are sold at the counter or from the "
         "machines, and trains leave for the coast every half hour.",
         engSpa, "en", true},
        // Nothing to tell: no letters, and bytes that are no UTF-8.
        {"1234 5678", engSpa, "", false},
        {"\xff\xfe caf\xe9", engSpa, "", false},
    };
    TLanguageDetector detector;
    for (const TCase& c : cases) {
        const TDetection detection = detector.Detect(c.Text, c.Candidates);
        SCOPED_TRACE(c.Text);
        if (!*c.Language) {
            EXPECT_FALSE(detection.Sure);
            continue;
        }
        // A wrong language is never sure; where a guess is not sure, no language is fine too.
        if (c.Sure) {
            ASSERT_NE(detection.Language, nullptr);
            EXPECT_EQ(detection.Language->Code(), c.Language);
            EXPECT_TRUE(detection.Sure);
        } else {
            EXPECT_FALSE(detection.Sure) << (detection.Language ? detection.Language->Code() : "none");
        }
    }
}
