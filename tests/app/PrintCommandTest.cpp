#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "HeadlessProgram.h"
#include "TempDir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// parlino --print and --detect, run as a script runs them: no display, a working directory of its
// own, and a translation service on the loopback server.

namespace {


// Two services: Loop (current, its second pair remembered) and Echo.
std::string TwoServices(const TLoopbackHttpServer& Server)
{
    std::string config = LoopConfig(Server.Url("/loop"));
    config.replace(config.find("<sellang>0</sellang>"), 20, "<sellang>1</sellang>");
    const std::string echo = " <translator>\r\n"
                             "  <name>Echo</name>\r\n"
                             "  <langpair>\r\n"
                             "   <option value=\"fr-it\">French to Italian</option>\r\n"
                             "  </langpair>\r\n"
                             "  <sellang>0</sellang>\r\n"
                             "  <charset>windows-1252</charset>\r\n"
                             "  <URL>" + Server.Url("/echo") + "</URL>\r\n"
                             "  <syntax>lp=[LANGUAGE];q=[QUERY]</syntax>\r\n"
                             "  <translationstart>textarea name=q</translationstart>\r\n"
                             "  <translationend>/textarea</translationend>\r\n"
                             " </translator>\r\n";
    config.insert(config.find("</translators>"), echo);
    return config;
}

using TRun = THeadlessProgram::TRun;

class PrintCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server.SetResponse("/loop", TLoopbackResponse::Ok(Answer("Guten Morgen")));
        Server.SetResponse("/echo", TLoopbackResponse::Ok(Answer("Buongiorno")));
        Config = TwoServices(Server);
        WriteFileBytes(Dir.File("work/config.xml"), Config);
    }

    TRun Print(const QStringList& Arguments, const QByteArray& Input = QByteArray()) { return Program.Run(Arguments, Input); }

    std::string LastTarget() const
    {
        const auto requests = Server.Requests();
        return requests.empty() ? std::string() : requests.back().Target;
    }

    THeadlessProgram Program;
    const TTempDir& Dir = Program.Dir;
    QProcessEnvironment& Env = Program.Env;
    TLoopbackHttpServer Server;
    std::string Config;
};

} // namespace

TEST_F(PrintCommandTest, PrintsTheTranslationAsPlainTextWithTheChosenServiceAndPair)
{
    struct Case {
        QStringList Arguments;
        QByteArray Input;
        std::string Target;
        std::string Out;
    };
    const Case cases[] = {
        // The current service with its remembered pair (German to English), the way the text's
        // language says: German goes as the pair is, English the other way, as Reverse sends it.
        {{"--print", "Guten", "Morgen,", "wie", "geht", "es", "Ihnen?"}, "",
         "/loop?lp=DE_EN&q=Guten%20Morgen,%20wie%20geht%20es%20Ihnen?", "Guten Morgen\n"},
        {{"--print", "Good", "morning"}, "", "/loop?lp=EN_DE&q=Good%20morning", "Guten Morgen\n"},
        // No text: standard input, all of it.
        {{"--print"}, "Good morning\n", "/loop?lp=EN_DE&q=Good%20morning", "Guten Morgen\n"},
        // Too little to tell: the remembered pair as it is.
        {{"--print"}, "two\nlines\r\n", "/loop?lp=DE_EN&q=two%0Alines", "Guten Morgen\n"},
        {{"--print", "--pair", "en_de", "Hello"}, "", "/loop?lp=EN_DE&q=Hello", "Guten Morgen\n"},
        {{"--print", "--service", "Echo", "Bonjour"}, "", "/echo?lp=FR-IT&q=Bonjour", "Buongiorno\n"},
        {{"--print", "--service=Echo", "--pair=fr-it", "Bonjour"}, "", "/echo?lp=FR-IT&q=Bonjour", "Buongiorno\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TRun run = Print(c.Arguments, c.Input);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(LastTarget(), c.Target);
    }
}

TEST_F(PrintCommandTest, ReferencesAreDecodedAndTheServicesCharsetBecomesUtf8)
{
    Server.SetResponse("/loop", TLoopbackResponse::Ok(Answer("Caf&eacute; &amp; &lt;Bar&gt;")));
    TRun run = Print({"--print", "cafe"});
    EXPECT_EQ(run.Out, "Caf\xc3\xa9 & <Bar>\n");

    // Echo's pages are windows-1252: its byte 0xE8 is an e with a grave accent, 0x80 the euro.
    Server.SetResponse("/echo", TLoopbackResponse::Ok(Answer("tr\xe8s &#233; \x80")));
    run = Print({"--print", "--service", "Echo", "tres"});
    EXPECT_EQ(run.Out, "tr\xc3\xa8s \xc3\xa9 \xe2\x82\xac\n");
}

TEST_F(PrintCommandTest, EachFailureIsSaidOnStandardErrorWithExitCodeOne)
{
    struct Case {
        const char* Name;
        QStringList Arguments;
        const char* ErrHas;
    };
    Server.SetResponse("/echo", TLoopbackResponse::Ok("<html>no markers here</html>"));
    const std::string unused = "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/x";
    const Case cases[] = {
        {"unknown service", {"--print", "--service", "Nope", "x"}, "There is no service \"Nope\"; the configuration has \"Loop\", \"Echo\"."},
        {"unknown pair", {"--print", "--pair", "EN_DE", "x"}, "The service \"Loop\" has no pair \"EN_DE\"; it has \"en_de\", \"de_en\"."},
        {"no translation", {"--print", "--service", "Echo", "x"}, "parlino: Echo: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = Print(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.ErrHas), std::string::npos) << run.Err;
    }

    // The service's own error page.
    TLoopbackResponse unavailable = TLoopbackResponse::Ok("down for maintenance");
    unavailable.Status = 503;
    unavailable.Reason = "Service Unavailable";
    Server.SetResponse("/loop", unavailable);
    TRun run = Print({"--print", "x"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("503"), std::string::npos) << run.Err;

    // Nothing listening.
    WriteFileBytes(Dir.File("work/config.xml"), LoopConfig(unused));
    run = Print({"--print", "x"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("parlino: Loop: "), std::string::npos) << run.Err;
}

TEST_F(PrintCommandTest, UsageErrorsEndWithExitCodeTwo)
{
    const QStringList cases[] = {
        {"--service", "Loop", "x"}, {"--pair", "en_de"}, {"--print", "--show"}, {"--print", "--translate", "x"},
        {"--print", "--service"}, {"x"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TRun run = Print(arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find("Try 'parlino --help'"), std::string::npos) << run.Err;
        EXPECT_EQ(Server.RequestCount(), 0u);
    }
}

TEST_F(PrintCommandTest, WritesNoFileAndTakesNoLockBesideARunningParlino)
{
    const TRun run = Print({"--print", "Good morning"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadFileBytes(Dir.File("work/config.xml")), Config);
    EXPECT_EQ(QDir(QString::fromStdString(Dir.File("work"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"config.xml"});
    EXPECT_TRUE(QDir(QString::fromStdString(Dir.File("run"))).isEmpty()) << "no lock, no socket";
    EXPECT_FALSE(QDir(QString::fromStdString(Dir.File("config"))).exists()) << "no settings";

    // Without config.xml: the built-in default, and still no file.
    QFile::remove(QString::fromStdString(Dir.File("work/config.xml")));
    Env.insert("http_proxy", QString::fromStdString("http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort())));
    // Whether a default service answers here does not matter; what is left behind does.
    Print({"--print", "Good morning"});
    EXPECT_TRUE(QDir(QString::fromStdString(Dir.File("work"))).isEmpty());
}

// --detect runs as --print does: no display, no lock, no file written.
TEST_F(PrintCommandTest, DetectPrintsCodeNameAndWhetherItIsSure)
{
    Env.insert("LANG", "C.UTF-8");
    // As `make run` leaves it: the local engine current, English to Spanish.
    std::remove(Dir.File("work/config.xml").c_str());
    ASSERT_EQ(Print({"--add-service", "Apertium"}).ExitCode, 0);
    const struct {
        QStringList Arguments;
        QByteArray Input;
        int ExitCode;
        const char* Out;
    } cases[] = {
        {{"--detect", "¿Dónde está la estación?"}, "", 0, "es\tSpanish\tsure\n"},
        {{"--detect", "Moltes", "gràcies"}, "", 0, "ca\tCatalan\tsure\n"},
        {{"--detect"}, "Le train part à huit heures du matin.\n", 0, "fr\tFrench\tsure\n"},
        // Portuguese is neither the pair's nor the user's: CLD2 alone tells it.
        {{"--detect", "o comboio parte às oito da manhã"}, "", 0, "pt\tPortuguese\tsure\n"},
        // Too short for the hints to be trusted over CLD2 alone.
        {{"--detect", "Obrigado"}, "", 0, "pt\tPortuguese\tnot sure\n"},
        {{"--detect", "1234 5678"}, "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TRun run = Print(c.Arguments, c.Input);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        EXPECT_EQ(run.Out, c.Out);
    }
    EXPECT_EQ(QDir(QString::fromStdString(Dir.File("work"))).entryList(QDir::Files), QStringList{"config.xml"});
    EXPECT_TRUE(QDir(QString::fromStdString(Dir.File("run"))).isEmpty());
}

TEST_F(PrintCommandTest, DetectWithoutThePairsHelpFindsACloseNeighbourNotSure)
{
    Env.insert("LANG", "C.UTF-8");
    // The built-in default's pair is English to German: nothing speaks for Spanish over Galician.
    std::remove(Dir.File("work/config.xml").c_str());
    const TRun run = Print({"--detect", "¿Dónde está la estación?"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "gl\tGalician\tnot sure\n");
    // The user's own language counts as a candidate.
    Env.insert("LANG", "es_ES.UTF-8");
    EXPECT_EQ(Print({"--detect", "¿Dónde está la estación?"}).Out, "es\tSpanish\tsure\n");
}
