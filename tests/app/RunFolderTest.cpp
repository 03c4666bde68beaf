/*
 * Runs the shell scripts behind `make run`, and the program's --add-service option, in temporary
 * folders and checks what they leave behind. The first test checks that a fresh folder gets the
 * built-in configuration plus two catalogue services, that this file selects Apertium, and that a
 * second run leaves a user's own file alone. The second drives run.sh against loopback servers on
 * the ports it probes and checks its exit status, its output and whether it started the program.
 * The third checks that an unparsable config.xml is kept under another name before the service is
 * written.
 */
#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "DictServer.h"
#include "LoopbackHttpServer.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "SimpleXml.h"
#include "TempDir.h"
#include "TranslatorSelection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The folder set-up of `make run`, as the Makefile runs it.
int PrepareRunFolder(const std::string& Folder)
{
    const std::string command = std::string("sh '") + PARLINO_SOURCE_DIR + "/tools/prepare-run-folder.sh' '" +
                                PARLINO_PROGRAM + "' '" + Folder + "' > /dev/null";
    // std::system returns the shell's wait status, so 0 means the script exited with 0. Standard
    // output is discarded, and only standard error reaches the test log.
    return std::system(command.c_str());
}

} // namespace

TEST(RunFolder, FirstRunWritesTheDefaultWithTheDictionaryAndApertiumCurrentAndLaterRunsKeepTheFile)
{
    TTempDir work;
    const std::string folder = work.File("run");
    ASSERT_EQ(PrepareRunFolder(folder), 0);

    TServiceCatalogue catalogue;
    LoadServiceCatalogue(catalogue);
    TSimpleXml expected;
    expected.LoadFromString(DefaultConfigText);
    // The expected file is the default text with the dictd service and then Apertium added, in
    // that order, so the byte comparison also checks their order and formatting.
    AddService(expected, *catalogue.Find("Dictionary on this computer (dictd)"), std::string());
    AddService(expected, *catalogue.Find("Apertium"), std::string());
    const std::string written = ReadFileBytes(folder + "/config.xml");
    EXPECT_EQ(written, expected.SaveToString());

    TSimpleXml document;
    document.LoadFromString(written);
    TTranslatorSelection selection;
    // The catalogue is built from the bytes actually written, so the selection checks below test
    // the file the script produced rather than the expected document.
    selection.BuildTranslatorCatalogue(&document);
    EXPECT_EQ(selection.SelectedTranslator(), "Apertium");
    EXPECT_EQ(selection.SelectedLanguage(), "ENG|SPA");
    EXPECT_EQ(GetChildValue(selection.FTranslator, "URL"), "http://127.0.0.1:2737/translate");

    // The user's own file, even one without Apertium, stays as it is.
    const std::string own = "<?xml version=\"1.0\"?>\r\n<translators>\r\n <seltrans>5</seltrans>\r\n</translators>";
    WriteFileBytes(folder + "/config.xml", own);
    ASSERT_EQ(PrepareRunFolder(folder), 0);
    // The bytes are compared, CRLF line ends included, so even a re-save of the same content would
    // fail here.
    EXPECT_EQ(ReadFileBytes(folder + "/config.xml"), own);
}

TEST(RunFolder, RunUsesAnEngineThatAnswersAndRefusesAPortHeldByAnotherProgram)
{
    struct TCase
    {
        const char* Name;
        std::string ListPairs;
        // The dictionary port is the loopback HTTP server's, else a dictd's of the test's own.
        bool DictPortHeld;
        bool Starts;
        std::string Says;
    };
    const std::string Engine = "{\"responseData\": [], \"responseDetails\": null, \"responseStatus\": 200}";
    // The first row answers /listPairs with JSON and must start. The second answers with HTML and
    // must be refused. The third answers with JSON but points the dictionary port at the same HTTP
    // server, which is not a dictd, so it must also be refused.
    const TCase cases[] = {
        {"the engine", Engine, false, true, "Using the Apertium engine that already answers on 127.0.0.1:"},
        {"another program", "<html><body>Welcome</body></html>", false, false, "Another program holds 127.0.0.1:"},
        {"another program on the dictionary port", Engine, true, false, "Another program holds 127.0.0.1:"},
    };
    TDictServer dictd;
    std::string dictdError;
    // The dictd is started once, only when it is installed, and all cases share it.
    const bool dictdRuns = TDictServer::Installed();
    if (dictdRuns) {
        ASSERT_TRUE(dictd.Start({{"fd-eng-deu", "_____\n\nhouse\nhouse\nHaus\n"}}, false, dictdError)) << dictdError;
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir work;
        TLoopbackHttpServer server;
        server.SetResponse("/listPairs", TLoopbackResponse::Ok(c.ListPairs));
        const std::string httpPort = server.Url("").substr(std::string("http://127.0.0.1:").size());
        // Without dictd installed, the script says so and starts Parlino without it; port 9 takes
        // no connection here.
        const std::string dictPort = c.DictPortHeld ? httpPort : dictdRuns ? std::to_string(dictd.Port()) : "9";
        // The port the message must name: the dictionary port when that port is held, otherwise
        // the Apertium port.
        const std::string port = c.DictPortHeld ? dictPort : httpPort;
        // A stand-in for the program, which only shows that it was started; config.xml is there
        // already, so the folder set-up does not run it.
        const std::string program = work.File("program");
        WriteFileBytes(program, "#!/bin/sh\ntouch started\n");
        // owner_all gives the owner read, write and execute, which lets run.sh execute the file.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const std::string folder = work.File("run");
        std::filesystem::create_directory(folder);
        WriteFileBytes(folder + "/config.xml", "<translators/>");

        // The environment variables set the ports the script probes, and both output streams go to
        // the file "said" so they can be searched below.
        const std::string command = "DISPLAY=:99 PARLINO_APERTIUM_PORT=" + httpPort + " PARLINO_DICT_PORT=" + dictPort +
                                    " bash '" + PARLINO_SOURCE_DIR +
                                    "/tools/run.sh' '" + program + "' '" + folder + "' > '" + work.File("said") + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string said = ReadFileBytes(work.File("said"));
        // The script must exit with 0 exactly when it goes on to start the program, and with
        // non-zero when it refuses.
        EXPECT_EQ(status == 0, c.Starts) << said;
        EXPECT_NE(said.find(c.Says + port), std::string::npos) << said;
        // touch creates "started" in the program's working directory, so finding it in the run
        // folder shows that run.sh started the program there.
        EXPECT_EQ(FileExists(folder + "/started"), c.Starts);
        if (c.Starts && dictdRuns) {
            EXPECT_NE(said.find("Using the dictionary server that already answers on 127.0.0.1:" + dictPort), std::string::npos)
                << said;
        }
    }
}

TEST(RunFolder, AddingAServiceToAFileThatDoesNotParseKeepsItsBytesFirst)
{
    TTempDir work;
    const std::string broken = "<translators>\n <translator><name>Mine</name>\n</translators>\n";
    WriteFileBytes(work.File("config.xml"), broken);
    // The program is run from the work folder so that it finds config.xml in its working
    // directory, and its standard error is captured in "said".
    const std::string command = "cd '" + work.Path() + "' && '" + PARLINO_PROGRAM +
                                "' --add-service Apertium 2> said";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The untouched bytes under config.xml.broken, together with a new config.xml naming Apertium,
    // show that the file was kept before being replaced.
    EXPECT_EQ(ReadFileBytes(work.File("config.xml.broken")), broken);
    EXPECT_NE(ReadFileBytes(work.File("config.xml")).find("<name>Apertium</name>"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(work.File("said")),
              "Cannot read \"config.xml\" (line 3: Invalid XML Element: Erroneous end of tag, expecting "
              "</translator> but </translators> found.): using the built-in services; the file will be kept as "
              "\"config.xml.broken\".\n");
}
