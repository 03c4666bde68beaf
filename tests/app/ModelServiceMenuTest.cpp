#include "AppFixture.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "ModelChoice.h"
#include "ServiceCatalogue.h"

#include <QMenu>

// "Add a service" for a language model run on this computer: its server is asked for its models
// (the loopback stand-in in its place) and the user picks one.

namespace {

class ModelServiceMenuTest : public TAppFixture
{
protected:
    // The window, its Ollama entry asking ModelsUrl for the models.
    TfrmMain& StartAsking(const std::string& ModelsUrl)
    {
        TfrmMain& w = Start();
        const TServiceDefinition* ollama = w.Services.Find(Ollama);
        EXPECT_NE(ollama, nullptr);
        if (ollama)
            FindChild(&ollama->Translator(), KeyModels)->SetValue(ModelsUrl);
        return w;
    }

    static QAction* AddEntry(TfrmMain& W)
    {
        for (QAction* a : W.popAddService->actions())
            if (a->text().toStdString() == Ollama)
                return a;
        return nullptr;
    }

    static constexpr const char* Ollama = "Ollama on this computer";
    static constexpr const char* Tags =
        R"({"models":[{"name":"llama3.2:latest","size":2019393189},{"name":"qwen2.5:7b","size":4683087332}]})";
    TLoopbackHttpServer Server;
};

TEST_F(ModelServiceMenuTest, TheUserPicksOneOfTheServersModels)
{
    // Cancel adds nothing; a name or a number of the list is taken; another name adds nothing.
    struct TCase
    {
        std::optional<std::string> Answer;
        std::string Model; // empty: nothing added
    };
    const TCase cases[] = {{std::nullopt, ""}, {std::string("llama3.2"), ""}, {std::string("2"), "qwen2.5:7b"},
                           {std::string("llama3.2:latest"), "llama3.2:latest"}};
    Server.SetResponse("/api/tags", TLoopbackResponse::Ok(Tags));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answer.value_or("(cancel)"));
        TfrmMain& w = StartAsking(Server.Url("/api/tags"));
        const std::string before = w.XML.SaveToString();
        Dialogs.Prompts.clear();
        Dialogs.Errors.clear();
        Dialogs.Texts = {c.Answer};
        ASSERT_NE(AddEntry(w), nullptr);
        AddEntry(w)->trigger();
        ASSERT_EQ(Dialogs.Prompts.size(), 1u);
        EXPECT_EQ(Dialogs.Prompts[0], ModelChoicePrompt(Ollama, "1. llama3.2:latest\n2. qwen2.5:7b\n"));
        if (c.Model.empty()) {
            EXPECT_EQ(w.XML.SaveToString(), before);
            EXPECT_EQ(Dialogs.Errors.size(), c.Answer ? 1u : 0u);
        } else {
            EXPECT_EQ(w.SelectedTranslator(), Ollama);
            EXPECT_EQ(GetChildValue(w.FTranslator(), KeyModel), c.Model);
            EXPECT_TRUE(Dialogs.Errors.empty());
        }
        Window.reset();
        std::remove("config.xml");
    }
}

TEST_F(ModelServiceMenuTest, NothingAnsweringIsSaidAndNothingIsAdded)
{
    const int port = TLoopbackHttpServer::UnusedPort();
    TfrmMain& w = StartAsking("http://127.0.0.1:" + std::to_string(port) + "/api/tags");
    const std::string before = w.XML.SaveToString();
    AddEntry(w)->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].second,
              "Nothing answers at 127.0.0.1:" + std::to_string(port) + ": start Ollama first.");
    EXPECT_TRUE(Dialogs.Prompts.empty());
    EXPECT_EQ(w.XML.SaveToString(), before);
}

} // namespace
