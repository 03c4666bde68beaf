/*
 * Runs look-ups end to end through the real grabber. Each fixture test starts dictd on a free port
 * with two small databases, points a dict translator definition at its address and calls the
 * service as a user would. SetUp skips the tests when dictd is not installed. The tests check
 * definitions, failures with their messages (also after the server stops) and the service check's
 * output; the last test uses the databases installed on the system.
 */
#include "DictClient.h"
#include "DictFixtures.h"
#include "DictLookup.h"
#include "DictPage.h"
#include "DictServer.h"
#include "ServiceCall.h"
#include "ServiceCheck.h"
#include "TempDir.h"
#include "SimpleXml.h"

#include <gtest/gtest.h>

#include <sstream>

// Look-ups through the real grabber (libcurl's dict://) against a real dictd that the test
// starts on a free port.

namespace {

class DictServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        if (!TDictServer::Installed())
            GTEST_SKIP() << "dictd is not installed (make deps)";
        // The two fixture databases are given by name, and the server's address, known only after
        // Start, goes into the definition's URL with _ as the pair separator.
        ASSERT_TRUE(Server.Start({{"fd-eng-deu", EnglishGermanFixture}, {"fd-deu-eng", GermanEnglishFixture}}, false, Error)) << Error;
        Xml.LoadFromString("<translator><name>Dictionary</name><langpair><option value=\"en_de\">English to "
                           "German</option></langpair><sellang>0</sellang><charset>UTF-8</charset><URL>" +
                           Server.Address() + "</URL><lsep>_</lsep><answer>dict</answer></translator>");
    }

    // TServiceCall runs the whole service path for one word; Reverse looks the word up in the
    // opposite direction.
    TServiceCallResult Define(const std::string& Word, bool Reverse = false, const std::string& Pair = "en_de")
    {
        return TServiceCall().Run(&Xml.Root(), Pair, Word, Reverse);
    }

    TDictServer Server;
    TSimpleXml Xml;
};

} // namespace

TEST_F(DictServerTest, TheServiceLooksWordsUp)
{
    const TServiceCallResult House = Define("house");
    ASSERT_TRUE(House.Ok) << House.Error << Server.Log();
    EXPECT_EQ(House.Text, "house /hˈaʊs/\nHaus <neut>\n  \"build a house\" - ein Haus bauen\nsee: houses, open house");
    EXPECT_NE(House.Html.find("parlino-define:open%20house"), std::string::npos) << House.Html;

    // Reverse: the German word is looked up in fd-deu-eng, and the extra in parentheses does not
    // reach the text.
    const TServiceCallResult Strasse = Define("Straße", true);
    ASSERT_TRUE(Strasse.Ok) << Strasse.Error;
    EXPECT_EQ(Strasse.Text, "Straße /ʃtɾˈɑːsə/ <fem, n, sg>\nstreet <n>\n  Note: in der Stadt");

    const TServiceCallResult Dotted = Define(".net");
    ASSERT_TRUE(Dotted.Ok) << Dotted.Error;
    // dictd 1.13 sends a line that begins with a dot as it is stored, not doubled: a single dot
    // at the start must reach the entry whole.
    EXPECT_EQ(Dotted.Text, ".net\n.NET-Rahmenwerk <neut>");
}

TEST_F(DictServerTest, FailedLookUpsSayWhy)
{
    EXPECT_EQ(Define("xyzzy").Error, "No entry for \"xyzzy\".");
    Xml.LoadFromString("<translator><name>D</name><langpair><option value=\"eng|ita\">English to Italian</option>"
                       "</langpair><sellang>0</sellang><URL>" + Server.Address() +
                       "</URL><lsep>|</lsep><answer>dict</answer></translator>");
    // Italian is not among the fixtures, so the server's invalid-database answer becomes the
    // install message.
    EXPECT_EQ(Define("house", false, "eng|ita").Error,
              "No English-Italian dictionary is installed: install dict-freedict-eng-ita.");

    TDictClient Client;
    std::string Error;
    // MATCH with the lev strategy finds house as the near word for hous.
    const TDictAnswer Near = Client.Ask(DictMatchUrl(Server.Address(), "hous", "fd-eng-deu"), Error);
    EXPECT_EQ(Error, "");
    ASSERT_EQ(Near.Outcome, doMatches);
    ASSERT_EQ(Near.Matches.size(), 1u);
    EXPECT_EQ(Near.Matches[0].Word, "house");

    const TDictAnswer Installed = Client.Ask(DictShowDatabasesUrl(Server.Address()), Error);
    ASSERT_EQ(Installed.Outcome, doDatabases) << Error;
    EXPECT_TRUE(DictDatabaseInstalled(Installed, "fd-eng-deu"));
    EXPECT_TRUE(DictDatabaseInstalled(Installed, "fd-deu-eng"));
    EXPECT_FALSE(DictDatabaseInstalled(Installed, "fd-eng-ita"));

    const int Port = Server.Port();
    // Once the server is stopped, both the service and the client report the connect failure as
    // the install message with this port.
    Server.Stop();
    const std::string NoServer = "The dictionary server on this computer does not answer (port " +
                                 std::to_string(Port) + "): install dictd.";
    EXPECT_EQ(Define("house", false, "eng|ita").Error, NoServer);
    Client.Ask(DictShowDatabasesUrl(Server.Address()), Error);
    EXPECT_EQ(Error, NoServer);
}

TEST_F(DictServerTest, CheckingTheServicesLooksTheTestWordUp)
{
    TTempDir Folder;
    // The check reads a config holding this one translator, looks a word up, and writes a
    // tab-separated line with the name, the pair, the time in ms, ok and the text on one line.
    WriteFileBytes(Folder.File("config.xml"), "<translators>" + Xml.Root().SaveToString() + "</translators>");
    std::ostringstream Out;
    EXPECT_EQ(CheckServices(Folder.File("config.xml"), Out), 0) << Out.str();
    EXPECT_NE(Out.str().find("Dictionary\ten_de\t"), std::string::npos) << Out.str();
    EXPECT_NE(Out.str().find(" ms\tok\tHello! /həlˈəʊ/ Hallo!\n"), std::string::npos) << Out.str();
}

TEST(DictServerSystemTest, TheInstalledEnglishGermanDictionary)
{
    // Skipped unless dictd and the English-German database are both on the system.
    if (!TDictServer::Installed() || !TDictServer::SystemHas("fd-eng-deu"))
        GTEST_SKIP() << "dictd or dict-freedict-eng-deu is not installed (make deps)";
    TDictServer Server;
    std::string Error;
    ASSERT_TRUE(Server.Start({}, true, Error)) << Error;
    const TDictAnswer Answer = TDictClient().Ask(DictDefineUrl(Server.Address(), "house", "fd-eng-deu"), Error);
    ASSERT_EQ(Answer.Outcome, doEntries) << Error << Server.Log();
    bool Haus = false;
    for (const TDictEntry& Entry : Answer.Entries) {
        EXPECT_EQ(Entry.Headword, "house");
        for (const TDictLine& Line : Entry.Lines)
            Haus = Haus || (Line.Kind == dlSense && Line.Text.find("Haus") != std::string::npos);
    }
    EXPECT_TRUE(Haus) << DictEntriesText(Answer.Entries);
}
