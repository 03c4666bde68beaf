/*
 * Puts the phrasebook through faults on the real SQLite library and real files, checking which
 * entries survive each fault. TSaver runs the separate saving program, which prints the number of
 * each save it has finished; tests read these numbers, kill it, or run two at once on one file.
 * Other tests overwrite the file with junk or a damaged schema, lock the folder, or cap the file
 * size. IntegrityCheck and StoredSources then open the file afresh to judge what is left.
 */
#include "FileSizeLimit.h"
#include "Phrasebook.h"
#include "PhrasebookError.h"
#include "SqliteDatabase.h"
#include "SqliteLibrary.h"
#include "SqliteStatement.h"
#include "TempDir.h"
#include "WithoutFileRights.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so the saver inherits this process's environment.
extern char** environ;

// Faults on the real library and the real file: a process killed half-way, a broken file, a
// folder that cannot be written, a full disk, two processes at once.

namespace {

// The saving program, started with its output on a pipe.
class TSaver
{
public:
    // The child writes to the pipe's write end and never holds the read end. The parent closes its
    // own copy of the write end, so reads see end of file once the child is gone; otherwise
    // NextSaved would block forever.
    TSaver(const std::string& File, const std::string& Prefix, int Count)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        const std::string count = std::to_string(Count);
        char* const argv[] = {const_cast<char*>(SAVER_PROGRAM), const_cast<char*>(File.c_str()),
                              const_cast<char*>(Prefix.c_str()), const_cast<char*>(count.c_str()), nullptr};
        if (posix_spawn(&FPid, SAVER_PROGRAM, &actions, nullptr, argv, environ) != 0)
            throw std::runtime_error("spawn");
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        FOut = ::fdopen(pipe[0], "r");
    }
    // A child still running is killed and reaped. Wait sets FPid to 0, so a child already waited
    // for is left alone.
    ~TSaver()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            Wait();
        }
        std::fclose(FOut);
    }

    // The next number the program reported saved; -1 at its end.
    int NextSaved()
    {
        int number = -1;
        // fscanf skips whitespace between numbers and gives -1 at end of file or on anything that
        // is not a number.
        return std::fscanf(FOut, "%d", &number) == 1 ? number : -1;
    }

    // Only sends the signal; Wait must follow to reap the child.
    void Kill() { ::kill(FPid, SIGKILL); }

    // Its exit status as waitpid gives it.
    int Wait()
    {
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = 0;
        return status;
    }

private:
    pid_t FPid = 0;
    FILE* FOut = nullptr;
};

std::string IntegrityCheck(const std::string& File)
{
    TSqliteDatabase database(SqliteLibrary(), File, 1000);
    TSqliteStatement check(database, "PRAGMA integrity_check");
    // integrity_check gives the single row "ok" for a sound file. An empty string means there was
    // no row at all.
    return check.Step() ? check.Text(0) : std::string();
}

// Opens the file through TPhrasebook itself and collects the sources of every phrasebook entry.
std::set<std::string> StoredSources(const std::string& File)
{
    std::set<std::string> sources;
    TPhrasebook store(File);
    for (const TPhrasebookEntry& entry : store.Search(TEntryKind::Phrasebook, ""))
        sources.insert(entry.Source);
    return sources;
}

TPhrasebookEntry Entry(const std::string& Source)
{
    return TPhrasebookEntry{0, Source, "x", "es", "en", "S", 0, ""};
}

// The first 300 reported numbers are read, then the program is killed. Numbers already in the pipe
// are drained as well, since each was reported as done. WIFSIGNALED proves the kill came before
// all 1000 saves ended. Every reported number must then be stored, and the file must pass the
// integrity check.
TEST(PhrasebookFaultsTest, AKillInTheMiddleOfSavingLosesNoSaveReportedDone)
{
    TTempDir dir;
    const std::string file = dir.File("phrasebook.sqlite");
    std::vector<int> saved;
    {
        TSaver saver(file, "k", 1000);
        for (int number; saved.size() < 300 && (number = saver.NextSaved()) >= 0;)
            saved.push_back(number);
        saver.Kill();
        // What was reported before the signal took effect counts as well.
        for (int number; (number = saver.NextSaved()) >= 0;)
            saved.push_back(number);
        const int status = saver.Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves ended before the kill";
    }
    ASSERT_GE(saved.size(), 300u);
    EXPECT_EQ(IntegrityCheck(file), "ok");
    const std::set<std::string> stored = StoredSources(file);
    for (const int number : saved)
        EXPECT_EQ(stored.count("k" + std::to_string(number)), 1u) << "save " << number << " is lost";
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

// Different prefixes make the 1000 sources distinct, so a set of 1000 with every a and b number
// means neither process lost a save to the other.
TEST(PhrasebookFaultsTest, TwoProcessesSavingAtOnceBothKeepEveryEntry)
{
    TTempDir dir;
    const std::string file = dir.File("phrasebook.sqlite");
    TSaver first(file, "a", 500);
    TSaver second(file, "b", 500);
    const int firstStatus = first.Wait();
    const int secondStatus = second.Wait();
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
    const std::set<std::string> stored = StoredSources(file);
    EXPECT_EQ(stored.size(), 1000u);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(stored.count("a" + std::to_string(i)), 1u);
        EXPECT_EQ(stored.count("b" + std::to_string(i)), 1u);
    }
}

// The name .broken is taken, so the junk moves to .broken.1 and the older file stays as it was.
// TakeNotice reports this once, then returns an empty string.
TEST(PhrasebookFaultsTest, AFileThatIsNoDatabaseIsKeptAsideNeverOverAnOlderOne)
{
    TTempDir dir;
    const std::string file = dir.File("phrasebook.sqlite");
    const std::string notDatabase(8192, 'x');
    WriteFileBytes(file, notDatabase);
    WriteFileBytes(file + ".broken", "kept from before");
    {
        TPhrasebook store(file);
        store.Save(Entry("nuevo"));
        EXPECT_EQ(store.TakeNotice(),
                  "The phrasebook could not be read; it is kept as phrasebook.sqlite.broken.1 and a new one was started.");
        EXPECT_EQ(store.TakeNotice(), "") << "said more than once";
        EXPECT_EQ(store.Count(TEntryKind::Phrasebook), 1u);
    }
    EXPECT_EQ(ReadFileBytes(file + ".broken"), "kept from before");
    EXPECT_EQ(ReadFileBytes(file + ".broken.1"), notDatabase);
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

TEST(PhrasebookFaultsTest, ADatabaseWithABrokenSchemaIsKeptAside)
{
    TTempDir dir;
    const std::string file = dir.File("phrasebook.sqlite");
    {
        TPhrasebook store(file);
        store.Save(Entry("viejo"));
    }
    std::string bytes = ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 4096u);
    // The first page past the header holds the schema.
    for (std::size_t i = 100; i < 4096; ++i)
        bytes[i] = static_cast<char>(0xA5);
    WriteFileBytes(file, bytes);

    TPhrasebook store(file);
    EXPECT_TRUE(store.Search(TEntryKind::Phrasebook, "viejo").empty());
    EXPECT_NE(store.TakeNotice().find("phrasebook.sqlite.broken"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(file + ".broken"), bytes);
    store.Save(Entry("nuevo"));
    EXPECT_EQ(store.Count(TEntryKind::Phrasebook), 1u);
}

// The folder has mode 0500, and the save is tried inside the scope of TWithoutFileRights. The
// message carries the system's error text. After chmod the same store saves again, and a count of
// 1 shows the failed save left nothing behind.
TEST(PhrasebookFaultsTest, AFolderThatCannotBeWrittenGivesAMessageAndTheStoreCarriesOn)
{
    TTempDir dir;
    const std::string folder = dir.File("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
    TPhrasebook store(folder + "/phrasebook.sqlite");
    {
        TWithoutFileRights rights;
        try {
            store.Save(Entry("uno"));
            ADD_FAILURE() << "saved in a folder that cannot be written";
        } catch (const TPhrasebookError& Error) {
            EXPECT_EQ(std::string(Error.what()), "The phrasebook cannot be written in this folder (Permission denied).");
        }
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    store.Save(Entry("dos"));
    EXPECT_EQ(store.Count(TEntryKind::Phrasebook), 1u);
}

TEST(PhrasebookFaultsTest, AFullDiskGivesAMessageAndLosesNothingSavedBefore)
{
    TTempDir dir;
    const std::string file = dir.File("phrasebook.sqlite");
    TPhrasebook store(file);
    store.Save(Entry("antes"));
    {
        // While the 64 KiB limit holds, a 256 KiB source cannot be written, and either message is
        // accepted. Once the limit is gone, "antes" must still be there, a new save must work, and
        // the file must stay sound.
        TFileSizeLimit limit(64 * 1024);
        try {
            store.Save(Entry(std::string(256 * 1024, 'z')));
            ADD_FAILURE() << "saved past the disk's end";
        } catch (const TPhrasebookError& Error) {
            const std::string text = Error.what();
            EXPECT_TRUE(text == "The disk is full: the phrasebook was not changed." ||
                        text.find("The phrasebook could not be written (") == 0) << text;
        }
    }
    store.Save(Entry("después"));
    EXPECT_EQ(store.Count(TEntryKind::Phrasebook), 2u);
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

} // namespace
