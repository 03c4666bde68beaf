/*
 * Checks how the configuration file in the working directory is read, loaded and saved through
 * TSimpleXml. Each test runs in a fresh temporary folder made the working directory, either by the
 * fixture or by a per-case TTempDir and TWorkingDir pair. Reading leaves the file as it was.
 * Saving writes the whole document with owner-only rights, first keeps an unparsable old file as
 * config.xml.broken or the next free numbered copy, and follows symbolic links to their end. When
 * a step fails, the old file and folder are left untouched. TWithoutSuperUser, TWithoutFileRights
 * and TFileSizeLimit restrict the process around a save so that the permission and size failures
 * really happen.
 */
#include "ConfigFile.h"
#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "FileSizeLimit.h"
#include "SimpleXml.h"
#include "TempDir.h"
#include "WithoutFileRights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A minimal document with CRLF line ends and one translator named Mine.
const char* const SmallConfig =
    "<?xml version=\"1.0\"?>\r\n<translators>\r\n <translator>\r\n  <name>Mine</name>\r\n"
    " </translator>\r\n</translators>\r\n";

class ConfigFileTest : public ::testing::Test
{
protected:
    // Declared before Cwd, so the folder exists when Cwd switches into it. Because members are
    // destroyed in reverse order, the folder is removed only after Cwd has switched back.
    TTempDir Dir;
    TWorkingDir Cwd{Dir.Path()};
    TSimpleXml XML;

    // Names in the folder, to see that no temporary file is left behind.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir.Path()))
            names.push_back(entry.path().filename().string());
        // Sorted because directory_iterator gives no fixed order and the tests compare whole
        // vectors.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Runs file operations without the super-user's right to write anywhere; outside the super-user
// the process has no such right to begin with.
class TWithoutSuperUser
{
public:
    // Only an effective user id of 0 is switched, to a non-zero id; the saved id stays 0 so the
    // destructor can switch back. A process that is not root is left as it is.
    TWithoutSuperUser() : FWasRoot(geteuid() == 0)
    {
        if (FWasRoot && seteuid(65534) != 0)
            throw std::runtime_error("cannot drop the effective user");
    }
    // A destructor cannot report failure by throwing, and carrying on as the wrong user would
    // affect every later test, so the process aborts.
    ~TWithoutSuperUser()
    {
        if (FWasRoot && seteuid(0) != 0)
            std::abort();
    }

private:
    bool FWasRoot;
};

} // namespace

TEST_F(ConfigFileTest, LoadsTheFileInTheWorkingDirectoryNamedWithABackslash)
{
    WriteFileBytes("config.xml", SmallConfig);
    // The backslash path names config.xml in the working directory, and the lookup by "NAME" finds
    // the <name> element.
    ASSERT_TRUE(LoadConfig(XML, ".\\config.xml"));
    EXPECT_EQ("Mine", GetChildValue(XML.Root().Items().Item(0), "NAME"));
}

TEST_F(ConfigFileTest, FailsWithoutTouchingAMissingOrUnusableFileAndSaysWhy)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Prepare;
        // The status line's sentence; empty where the program says nothing.
        std::string Problem;
    };
    // Only the parse failures name a copy. With config.xml.broken and .broken.1 already present,
    // the next free name is .broken.2. A folder gets a reason but no copy, and the missing,
    // dangling and elsewhere cases report nothing.
    const Case cases[] = {
        {"missing", [] {}, ""},
        {"a dangling link", [] { fs::create_symlink("gone.xml", "config.xml"); }, ""},
        {"broken on its third line",
         [] { WriteFileBytes("config.xml", "<translators>\r\n <translator>\r\n </translators>\r\n"); },
         "Cannot read \"config.xml\" (line 3: Invalid XML Element: Erroneous end of tag, expecting </translator> "
         "but </translators> found.): using the built-in services; the file will be kept as \"config.xml.broken\"."},
        {"text before the root, with two earlier copies kept",
         [] {
             WriteFileBytes("config.xml", "junk <translators/>");
             WriteFileBytes("config.xml.broken", "first");
             WriteFileBytes("config.xml.broken.1", "second");
         },
         "Cannot read \"config.xml\" (line 1: Invalid Document: Unexpected text in file prolog.): using the "
         "built-in services; the file will be kept as \"config.xml.broken.2\"."},
        {"a folder", [] { fs::create_directory("config.xml"); },
         "Cannot read \"config.xml\" (Is a directory): using the built-in services."},
        // The program's own folder does not count: only the working directory is looked at.
        {"elsewhere", [] {
             fs::create_directory("sub");
             WriteFileBytes("sub/config.xml", SmallConfig);
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own folder and working directory for the loop body, in place of the
        // fixture's.
        TTempDir dir;
        TWorkingDir cwd(dir.Path());
        c.Prepare();
        // Taken before the read so the checks below can show the read neither removed nor changed
        // the file.
        const bool wasFile = fs::is_regular_file("config.xml");
        const std::string before = wasFile ? ReadFileBytes("config.xml") : std::string();

        TSimpleXml xml;
        const TConfigRead read = ReadConfig(xml, ".\\config.xml");
        EXPECT_FALSE(read.Loaded);
        EXPECT_EQ(c.Problem, read.Problem);

        EXPECT_EQ(wasFile, fs::is_regular_file("config.xml"));
        if (wasFile) {
            EXPECT_EQ(before, ReadFileBytes("config.xml"));
        }
        // Reading makes no copy: either no config.xml.broken exists, or it holds something else,
        // as with the earlier copy "first".
        EXPECT_FALSE(fs::exists("config.xml.broken") && ReadFileBytes("config.xml.broken") == before);
        // The caller then falls back to the built-in document, which replaces any partial read.
        LoadDefaultConfig(xml);
        // The defaults are the built-in text plus the CRLF the save adds.
        EXPECT_EQ(std::string(DefaultConfigText) + "\r\n", xml.SaveToString());
    }
}

TEST_F(ConfigFileTest, AnUnusableFileIsKeptBeforeItIsReplacedAndNoCopyIsEverOverwritten)
{
    LoadDefaultConfig(XML);
    const std::string document = XML.SaveToString();
    WriteFileBytes("config.xml", "<translators><translator>typo</translatr></translators>");
    SaveConfig(XML, "config.xml");
    // The save keeps the old bytes first, then writes the document over config.xml.
    EXPECT_EQ(document, ReadFileBytes("config.xml"));
    EXPECT_EQ("<translators><translator>typo</translatr></translators>", ReadFileBytes("config.xml.broken"));
    // The copy holds what the file held, keys included: its owner's alone.
    EXPECT_EQ(fs::perms(0600), fs::status("config.xml.broken").permissions() & fs::perms::all);

    // The file written over it reads well: a later save keeps no copy of it.
    SaveConfig(XML, "config.xml");
    // The second save makes no new copy, since the file then parses.
    EXPECT_EQ((std::vector<std::string>{"config.xml", "config.xml.broken"}), FolderEntries());

    // Other broken files later: each gets a copy of its own.
    WriteFileBytes("config.xml", "<translators>");
    SaveConfig(XML, "config.xml");
    WriteFileBytes("config.xml", "<x></y>");
    SaveConfig(XML, "config.xml");
    // Earlier copies keep their bytes, and each new one takes the next number.
    EXPECT_EQ("<translators><translator>typo</translatr></translators>", ReadFileBytes("config.xml.broken"));
    EXPECT_EQ("<translators>", ReadFileBytes("config.xml.broken.1"));
    EXPECT_EQ("<x></y>", ReadFileBytes("config.xml.broken.2"));
    EXPECT_EQ(document, ReadFileBytes("config.xml"));

    // Through a link, the copy lies beside the name the program uses.
    TTempDir other;
    TWorkingDir cwd(other.Path());
    fs::create_directory("real");
    WriteFileBytes("real/config.xml", "<a></b>");
    fs::create_symlink("real/config.xml", "config.xml");
    // The copy is made beside the link config.xml in the working folder, not beside
    // real/config.xml, and the link's target receives the document.
    SaveConfig(XML, "config.xml");
    EXPECT_EQ("<a></b>", ReadFileBytes("config.xml.broken"));
    EXPECT_EQ(document, ReadFileBytes("real/config.xml"));
}

TEST_F(ConfigFileTest, AnUnusableFileWhoseBytesCannotBeKeptIsNotReplaced)
{
    LoadDefaultConfig(XML);
    // Larger than the document, so that only the copy passes the size limit below.
    const std::string broken = "<translators>" + std::string(2 * XML.SaveToString().size(), 'x');
    struct Case
    {
        const char* Name;
        fs::perms FileMode;
        rlim_t SizeLimit;
        const char* Reason;
    };
    const Case cases[] = {
        {"a file its owner may write but not read", fs::perms(0200), RLIM_INFINITY, "Permission denied"},
        {"a copy that stops part of the way", fs::perms(0600), broken.size() - 10, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        TWorkingDir cwd(dir.Path());
        WriteFileBytes("config.xml", broken);
        fs::permissions("config.xml", c.FileMode);

        std::string message;
        {
            // Both restrictions last only for this block, so the checks after it can read and list
            // the folder.
            TWithoutFileRights user;
            TFileSizeLimit limit(c.SizeLimit);
            try {
                SaveConfig(XML, "config.xml");
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
        }
        EXPECT_EQ(std::string("Cannot keep the unreadable configuration file \"config.xml\" as \"config.xml.broken\", "
                              "so it was not replaced: ") + c.Reason,
                  message);
        // Read permission is given back only to compare the bytes; the single folder entry shows
        // that no partial copy was left.
        fs::permissions("config.xml", fs::perms(0600));
        EXPECT_TRUE(ReadFileBytes("config.xml") == broken);
        EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
    }
}

TEST_F(ConfigFileTest, SavesTheWholeDocumentOverTheOldFileReadableByItsOwnerOnly)
{
    WriteFileBytes("config.xml", SmallConfig);
    // Starts group-readable, so the save must narrow the mode to 0600.
    ASSERT_EQ(0, chmod("config.xml", 0640));
    LoadDefaultConfig(XML);
    // Changing SELLANG to 2 shows that the saved text is the edited document and not the defaults.
    FindChild(XML.Root().Items().Item(0), "SELLANG")->SetIntValue(2);

    SaveConfig(XML, "config.xml");

    const std::string saved = ReadFileBytes("config.xml");
    EXPECT_EQ(XML.SaveToString(), saved);
    // Two-space indent and CRLF are the saved layout of the first translator's field.
    EXPECT_NE(std::string::npos, saved.find("  <sellang>2</sellang>\r\n"));
    EXPECT_EQ(fs::perms(0600), fs::status("config.xml").permissions() & fs::perms::all);
    EXPECT_EQ(std::vector<std::string>{"config.xml"}, FolderEntries());
}

TEST_F(ConfigFileTest, CreatesAMissingFile)
{
    LoadDefaultConfig(XML);
    SaveConfig(XML, "config.xml");
    EXPECT_EQ(std::string(DefaultConfigText) + "\r\n", ReadFileBytes("config.xml"));
    EXPECT_EQ(fs::perms(0600), fs::status("config.xml").permissions() & fs::perms::all);
}

TEST_F(ConfigFileTest, WritesThroughALinkToItsTarget)
{
    WriteFileBytes("real.xml", "old");
    fs::create_symlink("real.xml", "config.xml");
    LoadDefaultConfig(XML);
    SaveConfig(XML, "config.xml");
    // The link itself survives and its target receives the document.
    EXPECT_TRUE(fs::is_symlink("config.xml"));
    EXPECT_EQ(XML.SaveToString(), ReadFileBytes("real.xml"));
}

TEST_F(ConfigFileTest, WritesThroughADanglingLinkOrAChainOfLinksCreatingTheEnd)
{
    // config.xml -> sub/link.xml -> ../kept/real.xml, which does not exist yet: the second link is
    // read from its own folder, as the system reads it.
    fs::create_directory("sub");
    fs::create_directory("kept");
    // The relative target ../kept/real.xml is resolved from sub, where the link lies, and not from
    // the working directory.
    fs::create_symlink("../kept/real.xml", "sub/link.xml");
    fs::create_symlink("sub/link.xml", "config.xml");
    LoadDefaultConfig(XML);
    SaveConfig(XML, "config.xml");
    EXPECT_TRUE(fs::is_symlink("config.xml"));
    EXPECT_TRUE(fs::is_symlink("sub/link.xml"));
    EXPECT_EQ(XML.SaveToString(), ReadFileBytes("kept/real.xml"));
    EXPECT_EQ(XML.SaveToString(), ReadFileBytes("config.xml"));

    // A loop of links is reported, and leaves the links alone.
    fs::remove("sub/link.xml");
    // Now config.xml -> sub/link.xml -> ../config.xml forms a loop; the save must throw a message
    // naming the file and leave config.xml a link.
    fs::create_symlink("../config.xml", "sub/link.xml");
    std::string message;
    try {
        SaveConfig(XML, "config.xml");
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    EXPECT_NE(std::string::npos, message.find("config.xml")) << message;
    EXPECT_TRUE(fs::is_symlink("config.xml"));
}

TEST_F(ConfigFileTest, ReportsAWriteItMayNotDoAndKeepsTheOldFile)
{
    struct Case
    {
        const char* Name;
        fs::perms FolderMode;
        fs::perms FileMode;
    };
    const Case cases[] = {
        {"read-only folder", fs::perms(0555), fs::perms(0644)},
        {"read-only file", fs::perms(0777), fs::perms(0444)},
    };
    LoadDefaultConfig(XML);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        TWorkingDir cwd(dir.Path());
        WriteFileBytes("config.xml", "the user's file");
        fs::permissions("config.xml", c.FileMode);
        fs::permissions(dir.Path(), c.FolderMode);

        std::string message;
        {
            // Only for the save: as root the write would get past the read-only folder or file and
            // nothing would fail.
            TWithoutSuperUser user;
            try {
                SaveConfig(XML, "config.xml");
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
        }
        EXPECT_NE(std::string::npos, message.find("config.xml")) << message;
        EXPECT_NE(std::string::npos, message.find("Permission denied")) << message;
        // The owner's rights come back to the folder so the file can be read and listed; the
        // single entry shows that no temporary file was left.
        fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ("the user's file", ReadFileBytes("config.xml"));
        EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
    }
}

TEST_F(ConfigFileTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    WriteFileBytes("config.xml", SmallConfig);
    LoadDefaultConfig(XML);

    std::string message;
    {
        // A limit far below the document stops the write part of the way through.
        TFileSizeLimit limit(100);
        try {
            SaveConfig(XML, "config.xml");
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
    }

    EXPECT_NE(std::string::npos, message.find("config.xml")) << message;
    EXPECT_NE(std::string::npos, message.find("File too large")) << message;
    // The old file is byte for byte the same and no partial file remains beside it.
    EXPECT_EQ(SmallConfig, ReadFileBytes("config.xml"));
    EXPECT_EQ(std::vector<std::string>{"config.xml"}, FolderEntries());
}
