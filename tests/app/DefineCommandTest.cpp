/*
 * Starts a dictd serving an English-German fixture, writes a config.xml naming it as the
 * Dictionary translator, and runs DefineCommand on several words, checking the exit code, standard
 * output and standard error. It then empties config.xml and passes a carried translator element
 * instead, which DefineCommand uses. Finally it stops the server to check the message for a dictd
 * that does not answer.
 */
#include "DefineCommand.h"

#include "DictFixtures.h"
#include "DictServer.h"
#include "ServiceCall.h"
#include "SimpleXml.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

// parlino --define against a real dictd started by the test, with config.xml in a temporary
// folder: the entries on standard output, or the reason (and near words) on standard error.

namespace {

// Two translators: Echo, at port 1, and Dictionary at Address; sellang 1 picks the second option,
// eng|deu, so an empty Pair in a case means English to German.
std::string Config(const std::string& Address)
{
    return "<?xml version=\"1.0\"?>\n<translators>\n <translator>\n  <name>Echo</name>\n  <URL>http://127.0.0.1:1/</URL>\n"
           " </translator>\n <translator>\n  <name>Dictionary</name>\n  <langpair>\n"
           "   <option value=\"deu|eng\">German to English</option>\n"
           "   <option value=\"eng|deu\">English to German</option>\n  </langpair>\n  <sellang>1</sellang>\n"
           "  <URL>" + Address + "</URL>\n  <lsep>|</lsep>\n  <answer>dict</answer>\n </translator>\n</translators>\n";
}

} // namespace

TEST(DefineCommandTest, EntriesOrWhyNot)
{
    if (!TDictServer::Installed())
        GTEST_SKIP() << "dictd is not installed (make deps)";
    TDictServer Server;
    std::string Error;
    // Only fd-eng-deu is served, so the deu|eng case gets the message naming the package to
    // install.
    ASSERT_TRUE(Server.Start({{"fd-eng-deu", EnglishGermanFixture}}, false, Error)) << Error;
    TTempDir Folder;
    WriteFileBytes(Folder.File("config.xml"), Config(Server.Address()));

    struct TCase
    {
        std::vector<std::string> Words;
        std::string Pair;
        int Exit;
        std::string Out;
        std::string Err;
    };
    // The hous case shows near words are listed on standard error after the reason, each failure
    // exiting with 1.
    const TCase Cases[] = {
        // The dictionary service's remembered pair is English-German (sellang 1).
        {{"house"}, "", 0, "house /hˈaʊs/\nHaus <neut>\n  \"build a house\" - ein Haus bauen\nsee: houses, open house\n", ""},
        {{"hous"}, "eng|deu", 1, "", "parlino: No entry for \"hous\".\nparlino: Did you mean: house?\n"},
        {{"xyzzyxyzzy"}, "", 1, "", "parlino: No entry for \"xyzzyxyzzy\".\n"},
        {{"Haus"}, "deu|eng", 1, "",
         "parlino: No German-English dictionary is installed: install dict-freedict-deu-eng.\n"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Words.front());
        std::ostringstream Out, Err;
        // nullptr: no carried translator, so the service must come from config.xml.
        EXPECT_EQ(DefineCommand(Folder.File("config.xml"), {C.Words, C.Pair}, Out, Err, TServiceCall(), nullptr), C.Exit);
        EXPECT_EQ(Out.str(), C.Out);
        EXPECT_EQ(Err.str(), C.Err);
    }

    // Without a dictionary service in config.xml, the carried one is asked.
    WriteFileBytes(Folder.File("config.xml"), "<translators/>");
    // sellang 0 picks its only option, eng|deu.
    TSimpleXml Carried;
    Carried.LoadFromString("<translator><name>D</name><langpair><option value=\"eng|deu\">E</option></langpair>"
                           "<sellang>0</sellang><URL>" + Server.Address() + "</URL><lsep>|</lsep><answer>dict</answer></translator>");
    std::ostringstream Out, Err;
    EXPECT_EQ(DefineCommand(Folder.File("config.xml"), {{"hose"}, ""}, Out, Err, TServiceCall(), &Carried.Root()), 0);
    EXPECT_EQ(Out.str(), "hose /hˈəʊz/\nSchlauch <masc>\n");

    // Read before Stop so the expected message can name the port that no longer answers.
    const int Port = Server.Port();
    Server.Stop();
    std::ostringstream None, Why;
    EXPECT_EQ(DefineCommand(Folder.File("config.xml"), {{"hose"}, ""}, None, Why, TServiceCall(), &Carried.Root()), 1);
    EXPECT_EQ(Why.str(), "parlino: The dictionary server on this computer does not answer (port " + std::to_string(Port) +
                             "): install dictd.\n");
}
