/*
 * Tests the translator menu's catalogue of services to add, its removal entry, and the service
 * definitions the catalogue carries, all against a window from the fixture's Start. The helpers
 * read menu entries as names, with " *" marking the checked one, and list or find translator
 * elements in an XML document. NamesOnDisk reads config.xml itself, so it shows what was written,
 * not the window's in-memory document. Within a test each step builds on the last: on what the
 * previous trigger left in the window, on the answers queued in Dialogs, and on the file.
 */
#include "AppFixture.h"

#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "ServiceResources.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string Text(const QString& S)
{
    return S.toStdString();
}

// A checked action is named with a trailing " *", so one vector comparison checks both the order
// and which service is current, e.g. {"Babelfish", "Google", "Apertium *"}.
std::vector<std::string> Names(const QList<QAction*>& Actions)
{
    std::vector<std::string> names;
    for (const QAction* a : Actions)
        names.push_back(Text(a->text()) + (a->isChecked() ? " *" : ""));
    return names;
}

// Yields nullptr when no entry has exactly that text; the tests use this to check that a service
// already in the document is no longer offered, and trigger the result only where the entry must
// exist.
QAction* AddEntry(TfrmMain& Window, const std::string& Name)
{
    for (QAction* a : Window.popAddService->actions())
        if (Text(a->text()) == Name)
            return a;
    return nullptr;
}

// Only direct children of the root are scanned, in document order, so the result also checks the
// order in which services were appended.
std::vector<std::string> TranslatorNames(const TSimpleXml& Document)
{
    std::vector<std::string> names;
    for (const TSimpleXmlElem* node : Document.Root().Items())
        if (IsElementNamed(node, "TRANSLATOR"))
            names.push_back(GetChildValue(node, "NAME"));
    return names;
}

// The first translator with that name, or nullptr if there is none.
TSimpleXmlElem* Translator(const TSimpleXml& Document, const std::string& Name)
{
    for (TSimpleXmlElem* node : Document.Root().Items())
        if (IsElementNamed(node, "TRANSLATOR") && GetChildValue(node, "NAME") == Name)
            return node;
    return nullptr;
}

// The services that config.xml on disk holds now.
std::vector<std::string> NamesOnDisk()
{
    TSimpleXml document;
    document.LoadFromString(ReadFileBytes("config.xml"));
    return TranslatorNames(document);
}

// The exact order of the catalogue and of the add menu; both are compared against this whole list,
// so a new or renamed definition must also be entered here.
const std::vector<std::string> CatalogueNames = {"Apertium",
                                                  "DeepL API Free",
                                                  "Dictionary on this computer (dictd)",
                                                  "Google (unofficial)",
                                                  "LibreTranslate",
                                                  "Lingva",
                                                  "llama.cpp server on this computer",
                                                  "LM Studio on this computer",
                                                  "MyMemory",
                                                  "Ollama on this computer",
                                                  "OpenAI-compatible service"};

} // namespace

using ServiceMenuTest = TAppFixture;

// The definitions are data a user may copy and mend; each must be a translator element the
// program can use as it stands.
TEST(ServiceDefinitions, EveryCarriedDefinitionIsACompleteTranslatorElement)
{
    TServiceCatalogue catalogue;
    LoadServiceCatalogue(catalogue);
    std::vector<std::string> names;
    for (const TServiceDefinition& service : catalogue.Services()) {
        SCOPED_TRACE(service.Name);
        names.push_back(service.Name);
        const TSimpleXmlElem* t = &service.Translator();
        // Every definition has a description; the Google entry's tooltip is checked for its text
        // further down.
        EXPECT_FALSE(service.Description.empty());
        for (const char* key : {"CHARSET", "URL", "LSEP"})
            EXPECT_FALSE(GetChildValue(t, key).empty()) << key;
        // A definition arrives unselected; the add path, not the data, makes a service current, as
        // the menu test sees when the added entry comes back checked.
        EXPECT_EQ(GetChildValue(t, "SELLANG"), "0");
        EXPECT_EQ(GetChildValue(t, "SELECTED"), "0");
        // A dictionary sends a DICT command and a model a JSON body, not a composed query; only a
        // JSON answer read whole needs a query syntax and a path into the answer.
        const std::string answer = GetChildValue(t, "ANSWER");
        EXPECT_TRUE(answer == "json" || answer == "dict" || answer == "json-lines" || answer == "event-stream")
            << answer;
        if (answer == "json") {
            EXPECT_FALSE(GetChildValue(t, "TRANSLATIONPATH").empty());
            EXPECT_NE(FindChild(t, "SYNTAX"), nullptr);
            // If the path is empty, [0] reads the string's terminating null, so this check fails
            // instead of crashing.
            EXPECT_EQ(GetChildValue(t, "TRANSLATIONPATH")[0], '/');
            // With "1", typed text is sent encoded, as the attached message says.
            EXPECT_EQ(GetChildValue(t, "ENCODEQUERY"), "1") << "typed text must arrive as typed";
        }

        // Every pair holds two codes split by the separator, and no pair comes twice.
        const TSimpleXmlElems* pairs = FindChildItems(t, "LANGPAIR");
        ASSERT_NE(pairs, nullptr);
        // Each definition carries at least eight language pairs.
        EXPECT_GE(pairs->Count(), 8);
        // Only the first character of LSEP serves as the separator.
        const char separator = GetChildValue(t, "LSEP")[0];
        std::set<std::string> codes;
        for (const TSimpleXmlElem* pair : *pairs) {
            const TSimpleXmlProp* value = FindProperty(pair, "VALUE");
            ASSERT_NE(value, nullptr) << pair->Value();
            const std::string code = value->Value();
            const std::size_t at = code.find(separator);
            // With separator '|', "en|de" gives at = 2, which is above 0 and has 3 < 5, so it
            // passes; "|de" fails at > 0 and "en|" fails at + 1 < size.
            EXPECT_TRUE(at != std::string::npos && at > 0 && at + 1 < code.size()) << code;
            EXPECT_FALSE(pair->Value().empty()) << code;
            // insert reports false for a code already in the set, which marks a duplicate pair.
            EXPECT_TRUE(codes.insert(code).second) << code << " twice";
        }

        // A key is asked exactly when the definition has a place for it.
        const std::string written = t->SaveToString();
        // Example: the DeepL header holds [KEY] and so it must have a prompt; Apertium has
        // neither, and adding it asks no question.
        EXPECT_EQ(service.KeyPrompt.empty(), written.find("[KEY]") == std::string::npos);
    }
    EXPECT_EQ(names, CatalogueNames);

    const TServiceDefinition* apertium = catalogue.Find("Apertium");
    ASSERT_NE(apertium, nullptr);
    // Apertium points at a server on the loopback address, so it needs no key.
    EXPECT_EQ(GetChildValue(&apertium->Translator(), "URL"), "http://127.0.0.1:2737/translate");
    EXPECT_EQ(GetChildValue(&apertium->Translator(), "METHOD"), "POST");
    for (const TSimpleXmlElem* pair : *FindChildItems(&apertium->Translator(), "LANGPAIR")) {
        const TSimpleXmlProp* package = FindProperty(pair, "PACKAGE");
        // The null check comes first and short-circuits; rfind(..., 0) == 0 is a prefix test on
        // "apertium-".
        EXPECT_TRUE(package && package->Value().rfind("apertium-", 0) == 0) << pair->Value();
    }
    EXPECT_EQ(GetChildValue(&catalogue.Find("DeepL API Free")->Translator(), "HEADER"),
              "Authorization: DeepL-Auth-Key [KEY]");
}

TEST_F(ServiceMenuTest, TranslatorMenuEndsWithTheCatalogueAndTheRemovalOfTheCurrentService)
{
    TfrmMain& w = Start();
    const QList<QAction*> actions = w.popTranslators->actions();
    // The menu holds exactly five actions. Only positions 2 to 4 are checked here: the separator,
    // the "Add a service" submenu and the removal action.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->menu(), w.popAddService);
    EXPECT_EQ(Text(actions[3]->text()), "Add a service");
    EXPECT_EQ(actions[4], w.actRemoveService);
    EXPECT_EQ(Text(w.actRemoveService->text()), "Remove Babelfish...");

    EXPECT_EQ(Names(w.popAddService->actions()), CatalogueNames);
    // The Google catalogue entry warns in its tooltip that its requests are often refused.
    EXPECT_NE(Text(AddEntry(w, "Google (unofficial)")->toolTip()).find("often refused"), std::string::npos);

    // The removal entry follows the current service.
    ServiceEntries(w)[1]->trigger();
    EXPECT_EQ(Text(w.actRemoveService->text()), "Remove Google...");
}

TEST_F(ServiceMenuTest, AddedAndRemovedServicesAreWhatTheNextStartFinds)
{
    TfrmMain& w = Start();
    TServiceCatalogue catalogue;
    LoadServiceCatalogue(catalogue);

    // A service without a key: no question, appended and current at once, and on disk at once,
    // its owner's alone.
    AddEntry(w, "Apertium")->trigger();
    // A service that needs no key asks nothing, so no prompt is recorded.
    EXPECT_TRUE(Dialogs.Prompts.empty());
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Babelfish", "Google", "Apertium"}));
    // Masking with perms::all drops every bit but the permission bits; 0600 means read and write
    // for the owner only.
    EXPECT_EQ(fs::status("config.xml").permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(Names(ServiceEntries(w)), (std::vector<std::string>{"Babelfish", "Google", "Apertium *"}));
    EXPECT_EQ(Text(w.tbSelectTranslator->text()), "Apertium");
    EXPECT_EQ(Text(w.xtbTranslate->text()), "ENG|SPA");
    EXPECT_EQ(Text(w.windowTitle()), "Parlino  on Apertium [ENG|SPA]");
    // The language menu is rebuilt from the new current service's pairs, which number 20 for
    // Apertium.
    EXPECT_EQ(w.popLanguages->actions().size(), 20);
    EXPECT_EQ(AddEntry(w, "Apertium"), nullptr) << "offered only while the document lacks it";
    EXPECT_EQ(Text(w.actRemoveService->text()), "Remove Apertium...");

    // A service with a key: Cancel adds nothing, an answer is filled in.
    const std::string before = w.XML.SaveToString();
    // nullopt stands for Cancel on the key prompt.
    Dialogs.Texts = {std::nullopt};
    AddEntry(w, "DeepL API Free")->trigger();
    ASSERT_EQ(Dialogs.Prompts.size(), 1u);
    EXPECT_EQ(Dialogs.Prompts[0], catalogue.Find("DeepL API Free")->KeyPrompt);
    // Neither the document nor the file changes on Cancel. That the file equals the document also
    // shows the earlier addition was already written.
    EXPECT_EQ(w.XML.SaveToString(), before);
    EXPECT_EQ(ReadFileBytes("config.xml"), before);
    EXPECT_EQ(Text(w.tbSelectTranslator->text()), "Apertium");
    // The trailing space is dropped: after the restart the header ends in "…:fx" exactly.
    Dialogs.Texts = {std::string("0123-abcd:fx ")};
    AddEntry(w, "DeepL API Free")->trigger();
    EXPECT_EQ(Names(ServiceEntries(w)), (std::vector<std::string>{"Babelfish", "Google", "Apertium", "DeepL API Free *"}));
    EXPECT_EQ(Text(w.xtbTranslate->text()), "EN|DE");
    EXPECT_NE(ReadFileBytes("config.xml").find("DeepL-Auth-Key 0123-abcd:fx"), std::string::npos);

    // Picking a service writes nothing. Remove asks first; No keeps everything.
    const std::string withKey = ReadFileBytes("config.xml");
    // Babelfish is made current so that the removal below targets it.
    ServiceEntries(w)[0]->trigger();
    EXPECT_EQ(ReadFileBytes("config.xml"), withKey);
    Dialogs.Answers = {false};
    // Earlier questions, such as the first-run one, are already recorded, so only growth by one is
    // checked.
    const std::size_t asked = Dialogs.Questions.size();
    w.actRemoveService->trigger();
    ASSERT_EQ(Dialogs.Questions.size(), asked + 1);
    EXPECT_NE(Dialogs.Questions.back().find("\"Babelfish\""), std::string::npos);
    EXPECT_EQ(ServiceEntries(w).size(), 4);
    EXPECT_EQ(ReadFileBytes("config.xml"), withKey);
    Dialogs.Answers = {true};
    w.actRemoveService->trigger();
    // With Babelfish gone, Google, which came after it, becomes current.
    EXPECT_EQ(Names(ServiceEntries(w)), (std::vector<std::string>{"Google *", "Apertium", "DeepL API Free"}));
    EXPECT_EQ(Text(w.tbSelectTranslator->text()), "Google");
    EXPECT_EQ(Text(w.xtbTranslate->text()), "EN|DE");
    // Apertium is still in the document, so it is still not offered.
    EXPECT_EQ(AddEntry(w, "Apertium"), nullptr);
    EXPECT_TRUE(Dialogs.Errors.empty());

    // Ended without Exit, as a log-off ends it. The next start: exactly the services chosen, the
    // last one made current, copies whole.
    Window.reset();
    TfrmMain& again = Start();
    EXPECT_EQ(TranslatorNames(again.XML), (std::vector<std::string>{"Google", "Apertium", "DeepL API Free"}));
    EXPECT_EQ(Text(again.tbSelectTranslator->text()), "Google");
    const std::string file = ReadFileBytes("config.xml");
    // No [KEY] placeholder remains anywhere in the file.
    EXPECT_EQ(file.find("[KEY]"), std::string::npos);
    EXPECT_EQ(GetChildValue(Translator(again.XML, "DeepL API Free"), "HEADER"),
              "Authorization: DeepL-Auth-Key 0123-abcd:fx");
    // The added Apertium element equals the catalogue's serialization exactly, so it was copied
    // without changes.
    EXPECT_EQ(Translator(again.XML, "Apertium")->SaveToString(), catalogue.Find("Apertium")->Translator().SaveToString());
    TSimpleXml defaults;
    defaults.LoadFromString(DefaultConfigText);
    // The default configuration's Google element survives the edits unchanged.
    EXPECT_EQ(Translator(again.XML, "Google")->SaveToString(), Translator(defaults, "Google")->SaveToString());
    // Names are matched exactly: "Google (unofficial)" is still offered although "Google" is in
    // the document.
    EXPECT_EQ(Names(again.popAddService->actions()),
              (std::vector<std::string>{"Dictionary on this computer (dictd)", "Google (unofficial)", "LibreTranslate",
                                        "Lingva", "llama.cpp server on this computer", "LM Studio on this computer",
                                        "MyMemory", "Ollama on this computer", "OpenAI-compatible service"}));
}

TEST_F(ServiceMenuTest, RemovingTheLastServiceLeavesNoneCurrentAndTheCatalogueOpen)
{
    // A minimal document: one translator with only a name and selected set to 1, written with CRLF
    // line ends.
    WriteFileBytes("config.xml", "<?xml version=\"1.0\"?>\r\n<translators>\r\n <translator>\r\n  <name>Only</name>\r\n"
                                 "  <selected>1</selected>\r\n </translator>\r\n</translators>");
    TfrmMain& w = Start();
    EXPECT_EQ(Text(w.tbSelectTranslator->text()), "Only");
    Dialogs.Answers = {true};
    w.actRemoveService->trigger();
    EXPECT_TRUE(ServiceEntries(w).isEmpty());
    // With no service left, there is no current translator.
    EXPECT_EQ(w.FTranslator(), nullptr);
    EXPECT_FALSE(w.actRemoveService->isVisible());
    // The title keeps its shape, with an empty service name and an empty pair.
    EXPECT_EQ(Text(w.windowTitle()), "Parlino  on  []");
    w.memText->setPlainText("hello");
    w.actTranslate->trigger();
    // Translate with no service sends no query.
    EXPECT_EQ(w.Requests.FQuery, "") << "nothing to translate with";

    // The catalogue stays usable: Lingva, added to the empty list, becomes current at once.
    AddEntry(w, "Lingva")->trigger();
    EXPECT_EQ(Names(ServiceEntries(w)), (std::vector<std::string>{"Lingva *"}));
    EXPECT_TRUE(Dialogs.Errors.empty());
}
