/*
 * Runs the program as a separate headless process against a loopback HTTP server and checks its
 * exit code, standard output and standard error for the model-service commands. OllamaLine and
 * ModelConfig build the server's JSON answer lines and a config holding one selected service that
 * posts a JSON body and reads JSON lines back. Each test writes that config into the headless
 * program's work folder, sets the server's response for a path, and only then runs the program
 * through Parlino, since the program asks the server during the run.
 */
#include "LoopbackHttpServer.h"
#include "HeadlessProgram.h"
#include "TempDir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

// Language-model services from the command line, as a script runs them: --print streams the
// text, --check-services checks them, --add-service asks the server for its models. The model
// server is a stand-in on the loopback.

using namespace std::chrono_literals;

namespace {


// Builds one newline-ended line of a streamed chat answer, for example OllamaLine("Hola") gives
// {"model":"llama3.2","message":{"role":"assistant","content":"Hola"},"done":false}; Done marks
// the last line. Content is pasted in unescaped, so it must hold no quote or backslash.
std::string OllamaLine(const std::string& Content, bool Done = false)
{
    return "{\"model\":\"llama3.2\",\"message\":{\"role\":\"assistant\",\"content\":\"" + Content +
           "\"},\"done\":" + (Done ? "true" : "false") + "}\n";
}

// One selected service named Model for the pair en|es that posts to Url; the program fills the
// bracketed fields, and the first test checks that [FROMNAME] and [TONAME] arrive as English and
// Spanish. Url is pasted into the XML unescaped.
std::string ModelConfig(const std::string& Url)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<translators>\n <translator>\n  <name>Model</name>\n  <selected>1</selected>\n"
           "  <langpair><option value=\"en|es\">English to Spanish</option></langpair>\n  <sellang>0</sellang>\n"
           "  <charset>UTF-8</charset>\n  <URL>" + Url + "</URL>\n  <lsep>|</lsep>\n  <model>llama3.2</model>\n"
           "  <prompt>Translate from [FROMNAME] to [TONAME].</prompt>\n"
           "  <body>{\"model\":[MODEL],\"stream\":true,\"messages\":[{\"role\":\"system\",\"content\":[PROMPT]},"
           "{\"role\":\"user\",\"content\":[QUERY]}]}</body>\n  <answer>json-lines</answer>\n </translator>\n"
           "</translators>\n";
}

using TRun = THeadlessProgram::TRun;

// Each test gets a fresh headless program and its own temporary folder.
class ModelServicesProcessTest : public ::testing::Test
{
protected:
    TRun Parlino(const QStringList& Arguments) { return Program.Run(Arguments); }

    THeadlessProgram Program;
    // Declared after Program, so it is bound only once Program is constructed.
    const TTempDir& Dir = Program.Dir;
};

} // namespace

// All cases share one server; each run replaces the response and reads the config written once
// above.
TEST_F(ModelServicesProcessTest, PrintStreamsTheTextAndEndsWithTheServicesError)
{
    TLoopbackHttpServer Server;
    WriteFileBytes(Dir.File("work/config.xml"), ModelConfig(Server.Url("/api/chat")));
    struct TCase
    {
        const char* Name;
        TLoopbackResponse Answer;
        int ExitCode;
        std::string Out;
        std::string Err;
    };
    // A 404 that still carries a JSON error; the expected message adds a pull hint built from the
    // configured model name.
    TLoopbackResponse Missing = TLoopbackResponse::Ok(R"({"error":"model 'llama3.2' not found"})");
    Missing.Status = 404;
    Missing.Reason = "Not Found";
    // Streamed pieces are joined and a newline ends the output; an error line mid-stream keeps the
    // text already printed and still exits with 1.
    const TCase Cases[] = {
        {"streamed", TLoopbackResponse::Streamed({OllamaLine("Buenos"), OllamaLine(" días"), OllamaLine("", true)}, 50ms,
                                                 "application/x-ndjson"),
         0, "Buenos días\n", ""},
        {"an error line mid-stream",
         TLoopbackResponse::Streamed({OllamaLine("Buenos"), "{\"error\":\"an error was encountered while running the model\"}\n"},
                                     50ms, "application/x-ndjson"),
         1, "Buenos\n", "parlino: Model: an error was encountered while running the model\n"},
        {"a model that is not there", Missing, 1, "",
         "parlino: Model: model 'llama3.2' not found: pull it first: ollama pull llama3.2\n"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Server.SetResponse("/api/chat", Case.Answer);
        const TRun Run = Parlino({"--print", "--pair", "en|es", "Good morning"});
        EXPECT_EQ(Run.ExitCode, Case.ExitCode);
        EXPECT_EQ(Run.Out, Case.Out);
        EXPECT_EQ(Run.Err, Case.Err);
    }
    // All cases sent the same query, so the last request shows the filled-in prompt as well as
    // any.
    const auto Requests = Server.Requests();
    ASSERT_FALSE(Requests.empty());
    EXPECT_NE(Requests.back().Body.find(R"("content":"Translate from English to Spanish.")"), std::string::npos)
        << Requests.back().Body;
}

TEST_F(ModelServicesProcessTest, CheckServicesSendsOneShortRequest)
{
    TLoopbackHttpServer Server;
    WriteFileBytes(Dir.File("work/config.xml"), ModelConfig(Server.Url("/api/chat")));
    Server.SetResponse("/api/chat", TLoopbackResponse::Streamed({OllamaLine("Hola"), OllamaLine("", true)}, 10ms,
                                                                "application/x-ndjson"));
    // Expects a tab-separated line with the service name and pair, then "ok" with the answered
    // text, from exactly one request.
    const TRun Run = Parlino({"--check-services"});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Out << Run.Err;
    EXPECT_NE(Run.Out.find("Model\ten|es\t"), std::string::npos) << Run.Out;
    EXPECT_NE(Run.Out.find("ok\tHola"), std::string::npos) << Run.Out;
    EXPECT_EQ(Server.RequestCount(), 1u);
}

TEST_F(ModelServicesProcessTest, AddServiceAsksOllamaForItsModels)
{
    // The catalogue's Ollama lives on its real port; a stand-in takes it when it is free.
    std::unique_ptr<TLoopbackHttpServer> Ollama;
    // The entry's fixed port, as the expected error text shows; when another program holds it the
    // test cannot run.
    try {
        Ollama = std::make_unique<TLoopbackHttpServer>(11434);
    } catch (const std::runtime_error& Error) {
        GTEST_SKIP() << "127.0.0.1:11434 is taken by another program: " << Error.what();
    }
    const std::string Name = "Ollama on this computer";
    // Nothing answering: said, nothing added.
    Ollama.reset();
    // With the port freed nothing answers: exit 1, and no config.xml is created.
    TRun Run = Parlino({"--add-service", QString::fromStdString(Name)});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_EQ(Run.Err, "Nothing answers at 127.0.0.1:11434: start Ollama first.\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir.File("work/config.xml"))));

    try {
        // Bound again, since the port could have been taken between reset and here.
        Ollama = std::make_unique<TLoopbackHttpServer>(11434);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "127.0.0.1:11434 was taken by another program meanwhile";
    }
    Ollama->SetResponse("/api/tags",
                        TLoopbackResponse::Ok(R"({"models":[{"name":"qwen2.5:7b"},{"name":"llama3.2:latest"}]})"));
    // Without --model, the first model in the server's list is taken.
    Run = Parlino({"--add-service", QString::fromStdString(Name)});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
    const std::string First = ReadFileBytes(Dir.File("work/config.xml"));
    EXPECT_NE(First.find("<model>qwen2.5:7b</model>"), std::string::npos);

    // A second add replaces the earlier entry: its model name is gone from the file.
    Run = Parlino({"--add-service", QString::fromStdString(Name), "--model", "llama3.2:latest"});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
    const std::string Second = ReadFileBytes(Dir.File("work/config.xml"));
    EXPECT_NE(Second.find("<model>llama3.2:latest</model>"), std::string::npos);
    EXPECT_EQ(Second.find("qwen2.5:7b"), std::string::npos);

    Run = Parlino({"--add-service", QString::fromStdString(Name), "--model", "mistral"});
    EXPECT_EQ(Run.ExitCode, 1);
    // An unknown model exits with 1, lists the server's models in their order and leaves the file
    // byte for byte as it was.
    EXPECT_EQ(Run.Err, "The server of Ollama on this computer has no model \"mistral\"; it has qwen2.5:7b, "
                       "llama3.2:latest.\n");
    EXPECT_EQ(ReadFileBytes(Dir.File("work/config.xml")), Second);
}
