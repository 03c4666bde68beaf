/*
 * Tests the catalogue of service definitions, each a standalone translator document, and the edits
 * that copy one into a configuration document or remove one from it. Adding puts the user's key in
 * place of each [KEY] placeholder, places the copy after the last translator element and points
 * seltrans at it. Removing points seltrans back at the first service. The key-asking variant calls
 * a prompt callback first and leaves the document untouched on Cancel or a blank key. A reload
 * through TTranslatorSelection checks that the edits survive saving.
 */
#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "SimpleXml.h"
#include "TranslatorSelection.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Holds [KEY] in the syntax, the header and an option attribute, and has a keyprompt, so every
// place a key is substituted and the prompt itself are exercised; Plain has neither.
const char* const Keyed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<translator><name>Keyed</name><description>needs a key</description>"
    "<keyprompt>Your key:</keyprompt>"
    "<langpair><option value=\"EN|DE\" note=\"k=[KEY]\">English to German</option></langpair>"
    "<sellang>0</sellang><URL>http://127.0.0.1:1/t</URL><syntax>auth=[KEY];text=[QUERY]</syntax>"
    "<header>Authorization: Key [KEY]</header></translator>";

const char* const Plain =
    "<translator><name>Plain</name><description>no key</description>"
    "<langpair><option value=\"en|es\">English to Spanish</option></langpair><sellang>0</sellang>"
    "<URL>http://127.0.0.1:1/p</URL><syntax>q=[QUERY]</syntax></translator>";

// A translator shows as its NAME value, empty if it has none, and any other item as its element
// name in angle brackets, so one vector records both order and kind.
std::vector<std::string> TranslatorNames(const TSimpleXml& Document)
{
    std::vector<std::string> names;
    for (const TSimpleXmlElem* node : Document.Root().Items())
        names.push_back(IsElementNamed(node, "TRANSLATOR") ? GetChildValue(node, "NAME") : "<" + node->Name() + ">");
    return names;
}

class ServiceCatalogueTest : public ::testing::Test
{
protected:
    // Document is the default configuration, so it starts with Babelfish, Google and seltrans.
    void SetUp() override
    {
        Catalogue.Add(Keyed);
        Catalogue.Add(Plain);
        Document.LoadFromString(DefaultConfigText);
    }

    // Find is dereferenced unchecked, so this is only for the two names added in SetUp.
    const TServiceDefinition& Service(const std::string& Name) { return *Catalogue.Find(Name); }

    TServiceCatalogue Catalogue;
    TSimpleXml Document;
};

TEST_F(ServiceCatalogueTest, DefinitionsAreNamedTranslatorElements)
{
    ASSERT_EQ(Catalogue.Services().size(), 2u);
    const TServiceDefinition& keyed = Service("Keyed");
    EXPECT_EQ(keyed.Description, "needs a key");
    EXPECT_EQ(keyed.KeyPrompt, "Your key:");
    EXPECT_EQ(Service("Plain").KeyPrompt, "");
    EXPECT_EQ(Catalogue.Find("plain"), nullptr) << "names are compared as written";

    struct TCase { const char* Text; const char* Why; };
    const TCase refused[] = {
        {"<translators><translator><name>A</name></translator></translators>", "a whole document"},
        {"<translator><description>x</description></translator>", "no name"},
        {"<translator><name></name></translator>", "an empty name"},
        {"<translator><name>A</name>", "malformed"},
    };
    // Each refused text must throw and leave the catalogue as it was. The root must itself be a
    // translator, it must have a non-empty name, and it must be well-formed.
    for (const TCase& c : refused)
        EXPECT_ANY_THROW(Catalogue.Add(c.Text)) << c.Why;
    EXPECT_EQ(Catalogue.Services().size(), 2u);
}

TEST_F(ServiceCatalogueTest, MissingAreTheServicesTheDocumentDoesNotNameYet)
{
    auto names = [&] {
        std::vector<std::string> missing;
        for (const TServiceDefinition* service : Catalogue.Missing(Document))
            missing.push_back(service->Name);
        return missing;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Keyed", "Plain"}));
    // After Plain is copied in, Missing drops it; HoldsService compares names case-sensitively,
    // like Find.
    AddService(Document, Service("Plain"), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"Keyed"}));
    EXPECT_TRUE(HoldsService(Document, "Plain"));
    EXPECT_FALSE(HoldsService(Document, "PLAIN"));
}

TEST_F(ServiceCatalogueTest, AddedServiceFollowsTheLastTranslatorWithItsKeyAndIsRememberedAsCurrent)
{
    // The key holds markup characters, so the checks show it is inserted as text and survives
    // escaping on save. SELTRANS becomes 2 because Keyed is the third named translator.
    TSimpleXmlElem* added = AddService(Document, Service("Keyed"), "a&b<c>");
    EXPECT_EQ(TranslatorNames(Document), (std::vector<std::string>{"Babelfish", "Google", "Keyed", "<seltrans>"}));
    EXPECT_EQ(GetChildValue(added, "SYNTAX"), "auth=a&b<c>;text=[QUERY]");
    EXPECT_EQ(GetChildValue(added, "HEADER"), "Authorization: Key a&b<c>");
    EXPECT_EQ(FindProperty(FindChildItems(added, "LANGPAIR")->Item(0), "NOTE")->Value(), "k=a&b<c>");
    EXPECT_EQ(GetChildValue(&Document.Root(), "SELTRANS"), "2");
    EXPECT_NE(GetChildValue(&Service("Keyed").Translator(), "SYNTAX").find("[KEY]"), std::string::npos)
        << "the definition itself keeps its placeholder";

    // Written and read again, the document starts on the new service, key and all.
    TSimpleXml again;
    // Reloading from the saved text checks that seltrans 2 now selects Keyed at start-up.
    again.LoadFromString(Document.SaveToString());
    TTranslatorSelection selection;
    selection.BuildTranslatorCatalogue(&again);
    EXPECT_EQ(selection.SelectedTranslator(), "Keyed");
    EXPECT_EQ(GetChildValue(selection.FTranslator, "HEADER"), "Authorization: Key a&b<c>");
}

TEST_F(ServiceCatalogueTest, AddingPlacesAndRemembersInDocumentsOfEveryShape)
{
    struct TCase {
        const char* Document;
        std::vector<std::string> Names;
        const char* SelTrans;
    };
    // In the third case only A and Plain are named, so seltrans is 1. Yet Plain lands after the
    // unnamed translator, the last translator element, and before y. The first two cases show
    // seltrans being created when absent and updated when present. The last shows element names
    // matching in any case, with the existing SELTRANS reused rather than a second one added.
    const TCase cases[] = {
        {"<t/>", {"Plain", "<seltrans>"}, "0"},
        {"<t><seltrans>0</seltrans></t>", {"Plain", "<seltrans>"}, "0"},
        // Unnamed translators do not count as catalogue positions, but the copy still follows them.
        {"<t><translator><name>A</name></translator><x/><translator/><y/></t>",
         {"A", "<x>", "", "Plain", "<y>", "<seltrans>"}, "1"},
        {"<t><Translator><Name>A</Name></Translator><SELTRANS>0</SELTRANS></t>", {"A", "Plain", "<SELTRANS>"}, "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Document);
        TSimpleXml doc;
        doc.LoadFromString(c.Document);
        AddService(doc, Service("Plain"), "");
        EXPECT_EQ(TranslatorNames(doc), c.Names);
        EXPECT_EQ(GetChildValue(&doc.Root(), "SELTRANS"), c.SelTrans);
    }
}

TEST_F(ServiceCatalogueTest, RemovedServiceLeavesTheFirstRemainingOneCurrent)
{
    TSimpleXmlElem* google = Document.Root().Items().Item(1);
    // seltrans is set to 0, the first remaining service.
    ASSERT_TRUE(RemoveService(Document, google));
    EXPECT_EQ(TranslatorNames(Document), (std::vector<std::string>{"Babelfish", "<seltrans>"}));
    EXPECT_EQ(GetChildValue(&Document.Root(), "SELTRANS"), "0");

    TSimpleXml other;
    other.LoadFromString(Plain);
    // An element from another document and a child that is not a translator of this root are both
    // refused with false, leaving the document as it was.
    EXPECT_FALSE(RemoveService(Document, &other.Root()));
    EXPECT_FALSE(RemoveService(Document, FindChild(Document.Root().Items().Item(0), "NAME")))
        << "only a translator element of the root";
    EXPECT_EQ(TranslatorNames(Document), (std::vector<std::string>{"Babelfish", "<seltrans>"}));

    ASSERT_TRUE(RemoveService(Document, Document.Root().Items().Item(0)));
    TTranslatorSelection selection;
    selection.BuildTranslatorCatalogue(&Document);
    EXPECT_EQ(selection.FTranslator, nullptr) << "with no service left none is current";
}

TEST_F(ServiceCatalogueTest, KeyIsAskedOnlyWhenTheServiceHasAPrompt)
{
    struct TCase {
        const char* Service;
        std::optional<std::string> Answer; // none: Cancel
        bool Asked;
        const char* Header; // null: nothing added
    };
    // Plain has no prompt, so it is added without asking and, having no header, reads an empty
    // HEADER. For Keyed, Cancel and answers that are blank after trimming add nothing. Other
    // answers lose surrounding whitespace but keep inner spaces, so " 1234:fx\r\n" becomes
    // 1234:fx.
    const TCase cases[] = {
        {"Plain", std::nullopt, false, ""},
        {"Keyed", std::nullopt, true, nullptr},
        {"Keyed", std::string(" \t\r\n"), true, nullptr},
        {"Keyed", std::string(""), true, nullptr},
        {"Keyed", std::string(" 1234:fx\r\n"), true, "Authorization: Key 1234:fx"},
        {"Keyed", std::string("a b"), true, "Authorization: Key a b"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Service) + " answered " + (c.Answer ? "\"" + *c.Answer + "\"" : "Cancel"));
        TSimpleXml doc;
        doc.LoadFromString(DefaultConfigText);
        const std::string before = doc.SaveToString();
        std::vector<std::string> prompts;
        // The callback fills Key through its reference and returns false to mean Cancel.
        TSimpleXmlElem* added = AddServiceAskingKey(doc, Service(c.Service), [&](const std::string& Prompt, std::string& Key) {
            prompts.push_back(Prompt);
            if (c.Answer)
                Key = *c.Answer;
            return c.Answer.has_value();
        });
        EXPECT_EQ(prompts, c.Asked ? std::vector<std::string>{"Your key:"} : std::vector<std::string>{});
        if (!c.Header) {
            EXPECT_EQ(added, nullptr);
            EXPECT_EQ(doc.SaveToString(), before) << "nothing added, nothing remembered";
        } else {
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(GetChildValue(added, "HEADER"), c.Header);
        }
    }
}

} // namespace
