/*
 * Checks the own-folder helpers: the folder name taken from HOME and XDG_DATA_HOME, entering that
 * folder with owner-only permissions, finding the engine on a search path or port, and writing the
 * first config. TEnvValue and TWorkingDir scope changes to the environment and working directory
 * so each test puts them back. TLoopbackPort gives a port that accepts connections or, once
 * closed, one nothing listens on. DefaultWith builds the expected first config from the default
 * text and the service catalogue.
 */
#include "OwnFolder.h"

#include "AppTexts.h"
#include "DefaultConfig.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "SimpleXml.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable (unsets it for null) and puts the old value back at the end.
class TEnvValue
{
public:
    // The old value is read before the change; an empty FOld means the variable was unset and the
    // destructor unsets it again. Nested objects restore in reverse order, inner first.
    TEnvValue(const char* Name, const char* Value) : FName(Name)
    {
        if (const char* old = std::getenv(Name))
            FOld = old;
        if (Value)
            setenv(Name, Value, 1);
        else
            unsetenv(Name);
    }
    ~TEnvValue()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    // Keeps the caller's pointer, so Name must outlive the object; the tests pass literals.
    const char* FName;
    std::optional<std::string> FOld;
};

// A loopback TCP port that accepts connections while the object lives, or, after Close, one that
// nothing listens on.
class TLoopbackPort
{
public:
    TLoopbackPort()
    {
        // The zeroed sin_port asks the kernel for any free port; getsockname reads back the one
        // chosen. Any failing step throws.
        FFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (FFd < 0 || bind(FFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(FFd, 4) != 0 ||
            getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no loopback port");
        FPort = ntohs(address.sin_port);
    }
    ~TLoopbackPort() { Close(); }
    // Setting FFd to -1 keeps the destructor from closing a second time; Port still returns the
    // number after Close.
    void Close()
    {
        if (FFd >= 0)
            close(FFd);
        FFd = -1;
    }
    int Port() const { return FPort; }

private:
    int FFd = -1;
    int FPort = 0;
};

fs::perms Mode(const std::string& Path)
{
    // Masking with perms::all leaves only the nine read, write and execute bits, so comparisons
    // ignore the special bits.
    return fs::status(Path).permissions() & fs::perms::all;
}

std::string DefaultWith(const char* Service)
{
    TSimpleXml document;
    document.LoadFromString(DefaultConfigText);
    // A null Service returns the default config as it is; otherwise the name must be in the
    // catalogue, since Find's result is dereferenced.
    if (Service) {
        TServiceCatalogue catalogue;
        LoadServiceCatalogue(catalogue);
        AddService(document, *catalogue.Find(Service), std::string());
    }
    return document.SaveToString();
}

} // namespace

TEST(OwnFolderTest, FolderFollowsXdgDataHomeIsMadePrivateAndBecomesTheWorkingDirectory)
{
    TTempDir temp;
    TWorkingDir keep(temp.Path());
    const TEnvValue home("HOME", temp.File("home").c_str());
    {
        // Only an absolute XDG_DATA_HOME counts.
        for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
            const TEnvValue data("XDG_DATA_HOME", value);
            EXPECT_EQ(OwnFolderName(), temp.File("home/.local/share/parlino"));
        }
    }
    const TEnvValue data("XDG_DATA_HOME", temp.File("data").c_str());
    ASSERT_EQ(OwnFolderName(), temp.File("data/parlino"));

    EnterOwnFolder();
    EXPECT_EQ(fs::current_path(), fs::path(temp.File("data/parlino")));
    // Both the folder and its new parent are left with mode 0700.
    EXPECT_EQ(Mode(temp.File("data/parlino")), fs::perms::owner_all);
    EXPECT_EQ(Mode(temp.File("data")), fs::perms::owner_all);
    // A second start uses the folder as it is.
    WriteFileBytes("config.xml", "mine");
    fs::current_path(temp.Path());
    EnterOwnFolder();
    EXPECT_EQ(ReadFileBytes("config.xml"), "mine");

    // A file where the folder belongs.
    fs::current_path(temp.Path());
    // Points XDG_DATA_HOME at a file, so creating parlino under it fails with "Not a directory";
    // the working directory stays where it was.
    const TEnvValue blocked("XDG_DATA_HOME", temp.File("data/parlino/config.xml").c_str());
    try {
        EnterOwnFolder();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("data/parlino/config.xml/parlino\": Not a directory"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(fs::current_path(), fs::path(temp.Path()));
}

TEST(OwnFolderTest, TheEngineCountsWhenInstalledOnThePathOrAnsweringOnItsPort)
{
    TTempDir temp;
    const std::string withEngine = temp.File("with");
    const std::string without = temp.File("without");
    fs::create_directories(withEngine);
    fs::create_directories(without);
    WriteFileBytes(withEngine + "/apertium-apy", "#!/bin/sh\n");
    fs::permissions(withEngine + "/apertium-apy", fs::perms::owner_all);
    // Not executable: not a program that can run.
    WriteFileBytes(without + "/apertium-apy", "");

    TLoopbackPort answering;
    TLoopbackPort silent;
    silent.Close();

    struct Case {
        std::string SearchPath;
        int Port;
        bool Available;
    };
    // An executable in a later path entry counts; a file without execute bits does not; a
    // listening port counts without any program; an empty entry, a missing folder or an empty path
    // with a closed port do not.
    const Case cases[] = {
        {without + ":" + withEngine, silent.Port(), true},
        {withEngine, silent.Port(), true},
        {without, answering.Port(), true},
        {without + "::/nonexistent", silent.Port(), false},
        {"", silent.Port(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SearchPath + " port " + std::to_string(c.Port));
        EXPECT_EQ(LocalEngineAvailable(c.SearchPath, c.Port), c.Available);
    }
}

TEST(OwnFolderTest, FirstConfigIsTheDefaultWithApertiumOrAloneWithAHintAndAnOldFileStays)
{
    struct Case {
        bool Engine;
        const char* Service;
        bool Hint;
    };
    for (const Case& c : {Case{true, "Apertium", false}, Case{false, nullptr, true}}) {
        SCOPED_TRACE(c.Engine ? "engine" : "no engine");
        TTempDir temp;
        TWorkingDir work(temp.Path());
        // The lambda reports whether the engine is there, choosing between the catalogue service
        // and a hint naming the add-service caption in quotes.
        const std::string hint = MakeFirstConfig([&] { return c.Engine; });
        EXPECT_EQ(ReadFileBytes("config.xml"), DefaultWith(c.Service));
        EXPECT_EQ(Mode("config.xml"), fs::perms::owner_read | fs::perms::owner_write);
        if (c.Hint)
            EXPECT_NE(hint.find(std::string("\"") + AddServiceCaption + "\""), std::string::npos) << hint;
        else
            EXPECT_EQ(hint, "");
        // Nothing else lands in the folder: no temporary file is left.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);

        // The user's file, whatever it holds, stays; no hint then, and no look for the engine,
        // which every later start would pay for.
        WriteFileBytes("config.xml", "<translators/>");
        // The lambda would set asked if called; an existing file must skip the engine check
        // altogether.
        bool asked = false;
        EXPECT_EQ(MakeFirstConfig([&] { return asked = true; }), "");
        EXPECT_FALSE(asked);
        EXPECT_EQ(ReadFileBytes("config.xml"), "<translators/>");
    }
}
