/*
 * Runs the built parlino program through a shell, with no display variables and with its XDG data
 * and config folders inside a temporary folder, so these tests never touch the user's files. Each
 * test imports, lists, exports and checks the files and output that the commands leave behind.
 * Every run starts in the folder work/, which SetUp creates.
 */
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

// parlino --phrasebook, --history, --export-phrasebook and --import-phrasebook, run as a script
// runs them: the built program, no display, in a working folder of its own.

namespace {

struct TRun
{
    int ExitCode = -1;
    std::string Out;
};

class PhrasebookCommandTest : public ::testing::Test
{
protected:
    // Runs parlino with Arguments (shell words) in the folder work/; standard error joins the output
    // after "ERR:" when Errors is set.
    TRun Parlino(const std::string& Arguments, bool Errors = false)
    {
        // Paths are put in single quotes, but Arguments are spliced in as they are, so a caller
        // quotes its own paths. Standard error is either merged into the output or dropped.
        const std::string command = "cd '" + Dir.File("work") + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" +
                                    Dir.File("data") + "' XDG_CONFIG_HOME='" + Dir.File("config") + "' '" +
                                    PARLINO_PROGRAM + "' " + Arguments + (Errors ? " 2>&1" : " 2>/dev/null");
        TRun run;
        FILE* out = ::popen(command.c_str(), "r");
        char buffer[4096];
        // Reads until end of file; pclose then waits for the program and gives its wait status.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            run.Out.append(buffer, n);
        const int status = ::pclose(out);
        // A program ended by a signal reports -1, which no test expects.
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // The cd in Parlino fails unless work/ exists, so a failed mkdir stops the test here.
    void SetUp() override { ASSERT_EQ(std::system(("mkdir -p '" + Dir.File("work") + "'").c_str()), 0); }

    TTempDir Dir;
};

TEST_F(PhrasebookCommandTest, ImportSearchAndExportWithoutADisplay)
{
    WriteFileBytes(Dir.File("work/cards.txt"), "#separator:tab\n"
                                               "el niño\tthe boy\tes en Apertium\n"
                                               "\"dos\tpalabras\"\ttwo words\tes en Apertium\n");
    TRun run = Parlino("--import-phrasebook cards.txt");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "2 entries imported from cards.txt.\n");

    run = Parlino("--phrasebook nino");
    EXPECT_EQ(run.ExitCode, 0);
    // Searching "nino" finds "el niño", and a result is one line of tab-separated fields with the
    // service before the time.
    ASSERT_EQ(run.Out.find("el niño\tthe boy\tes\ten\tApertium\t"), 0u) << run.Out;
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
    run = Parlino("--phrasebook");
    // A listing without a query keeps the order of the imported file. A field holding a tab comes
    // out quoted, as it went in.
    EXPECT_EQ(run.Out.find("el niño"), 0u) << "not in the file's order: " << run.Out;
    EXPECT_NE(run.Out.find("\n\"dos\tpalabras\"\ttwo words\t"), std::string::npos) << run.Out;
    // Nothing was translated with the history on.
    run = Parlino("--history");
    EXPECT_EQ(run.ExitCode, 0);
    // An import adds nothing to the history.
    EXPECT_EQ(run.Out, "");

    run = Parlino("--export-phrasebook again.txt");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(ReadFileBytes(Dir.File("work/again.txt")),
              "#separator:tab\n#html:false\n#tags column:3\n"
              "el niño\tthe boy\tes en Apertium\n"
              "\"dos\tpalabras\"\ttwo words\tes en Apertium\n");
    // The database is created in the working folder, readable and writable by its owner only.
    struct stat info{};
    ASSERT_EQ(::stat(Dir.File("work/phrasebook.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PhrasebookCommandTest, AMalformedImportIsRefusedWhole)
{
    WriteFileBytes(Dir.File("work/bad.txt"), "uno\tone\ndos\n");
    TRun run = Parlino("--import-phrasebook bad.txt", true);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Out.find("Line 2 of the file cannot be read"), std::string::npos) << run.Out;
    run = Parlino("--phrasebook");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
}

// With --own-folder the database goes under XDG_DATA_HOME/parlino and not in the working folder. A
// search for "nota" finds the entry by its note.
TEST_F(PhrasebookCommandTest, TheOwnFolderHoldsTheFileOfAMenuStart)
{
    WriteFileBytes(Dir.File("work/cards.csv"), "source,translation,source_language,target_language,service,time,note\r\n"
                                               "gato,cat,es,en,Apertium,2024-01-31T12:00:00Z,mi nota\r\n");
    EXPECT_EQ(Parlino("--own-folder --import-phrasebook '" + Dir.File("work/cards.csv") + "'").ExitCode, 0);
    EXPECT_TRUE(FileExists(Dir.File("data/parlino/phrasebook.sqlite")));
    EXPECT_FALSE(FileExists(Dir.File("work/phrasebook.sqlite")));
    EXPECT_EQ(Parlino("--own-folder --phrasebook nota").Out,
              "gato\tcat\tes\ten\tApertium\t2024-01-31T12:00:00Z\tmi nota\n");
}

} // namespace
