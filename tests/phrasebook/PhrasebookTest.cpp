/*
 * Tests the SQLite store of saved translations and of the stored history, each test on a fresh
 * database file in a temporary folder. Entries are built by Entry and reduced to their sources by
 * Sources, so most checks compare the expected order of sources, newest first. The fixture only
 * names the file, and the first Save is expected to create it. The StoredHistory tests check that
 * history reaches the store only while Keep is on, and that a failing store is reported through
 * OnStoreError. SearchQueryTest checks how typed words become a full-text query.
 */
#include "Phrasebook.h"
#include "SearchQuery.h"
#include "SqliteLibrary.h"
#include "StoredHistory.h"
#include "TempDir.h"
#include "WithoutFileRights.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

// The store on the real SQLite library, in a file of a temporary folder.

namespace {

// Builds an entry with Id 0, an empty note, a fixed service name and, unless given, the es to en
// pair; Save returns the id the store assigns.
TPhrasebookEntry Entry(const std::string& Source, const std::string& Translation, int64_t Time,
                       const std::string& From = "es", const std::string& To = "en")
{
    return TPhrasebookEntry{0, Source, Translation, From, To, "Apertium", Time, ""};
}

// Keeps only the sources, in order, so one comparison checks both the result and its order.
std::vector<std::string> Sources(const std::vector<TPhrasebookEntry>& Entries)
{
    std::vector<std::string> sources;
    for (const TPhrasebookEntry& entry : Entries)
        sources.push_back(entry.Source);
    return sources;
}

class PhrasebookTest : public ::testing::Test
{
protected:
    // Declared before Store, so the folder exists when Store is built from a file inside it, and
    // it is removed only after Store is destroyed.
    TTempDir Dir;
    TPhrasebook Store{Dir.File("phrasebook.sqlite")};
};

TEST_F(PhrasebookTest, NothingIsOpenedOrWrittenBeforeTheFirstUse)
{
    // Constructing the store alone must write nothing; the file appears only with the first Save.
    EXPECT_FALSE(FileExists(Store.FileName()));
    Store.Save(Entry("hola", "hello", 100));
    EXPECT_TRUE(SqliteLibraryLoaded());
    struct stat info{};
    ASSERT_EQ(::stat(Store.FileName().c_str(), &info), 0);
    // The database must be readable and writable by its owner alone; the -wal file beside it shows
    // write-ahead logging is on, and it must carry the same mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((Store.FileName() + "-wal").c_str(), &info), 0) << "not in write-ahead log mode";
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PhrasebookTest, SavingTheSameTranslationAgainTakesTheNewTimeInsteadOfASecondEntry)
{
    const int64_t first = Store.Save(Entry("hola", "hello", 100));
    Store.SetNote(first, "saludo");
    Store.Save(Entry("adiós", "goodbye", 200));
    // Another pair, or another translation, is another entry.
    Store.Save(Entry("hola", "hello", 300, "es", "fr"));
    Store.Save(Entry("hola", "hi", 400));
    TPhrasebookEntry again = Entry("hola", "hello", 500);
    again.Service = "Google";
    // The last save repeats the first source, translation and pair with a new time and service, so
    // it is expected to replace the first entry rather than add one, and to keep the note set on
    // the first id.
    const int64_t second = Store.Save(again);

    const std::vector<TPhrasebookEntry> all = Store.Search(TEntryKind::Phrasebook, "");
    // Four rows remain: hola/hello es-en (replaced, time 500), hola/hi at 400, hola es-fr at 300
    // and adiós at 200, in that order.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].Id, second);
    EXPECT_EQ(all[0].Time, 500);
    EXPECT_EQ(all[0].Service, "Google");
    EXPECT_EQ(all[0].Note, "saludo");
    EXPECT_EQ(all[0].TargetLanguage, "en");
    EXPECT_EQ(Sources(all), (std::vector<std::string>{"hola", "hola", "hola", "adiós"}));
    // Found by its words as the newest too, once.
    EXPECT_EQ(Store.Search(TEntryKind::Phrasebook, "hello").size(), 2u);
    EXPECT_EQ(Store.Search(TEntryKind::Phrasebook, "hello").at(0).Id, second);
}

TEST_F(PhrasebookTest, SearchFindsWordsAndWordBeginningsWithoutAccentsOrCase)
{
    Store.Save(Entry("el niño come", "the boy eats", 100));
    Store.Save(Entry("la niña", "the girl", 200));
    Store.Save(Entry("Straße", "street", 300, "de"));
    Store.Save(Entry("東京", "Tokyo", 400, "ja"));
    Store.Save(Entry("café crème", "coffee with cream", 500, "fr"));
    // The five entries have times 100 to 500, so a full list runs from café crème back to el niño
    // come; a blank query, or one of punctuation only, matches everything, like an empty one.
    const struct
    {
        const char* Words;
        std::vector<std::string> Found; // newest first
    } cases[] = {
        {"nino", {"el niño come"}},
        {"NIÑO", {"el niño come"}},
        {"niñ", {"la niña", "el niño come"}},
        {"ni", {"la niña", "el niño come"}},
        {"the", {"la niña", "el niño come"}},  // the translation is searched too
        {"nino eats", {"el niño come"}},      // every word must occur
        {"nino girl", {}},
        {"stra", {"Straße"}},
        {"東京", {"東京"}},
        {"creme caf", {"café crème"}},
        {"\"nino", {"el niño come"}},         // query syntax typed is text
        {"ni*o OR", {}},
        {"  ", {"café crème", "東京", "Straße", "la niña", "el niño come"}},
        {"- ! ?", {"café crème", "東京", "Straße", "la niña", "el niño come"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sources(Store.Search(TEntryKind::Phrasebook, c.Words)), c.Found) << c.Words;
    // The third argument caps the number of results: here two of five.
    EXPECT_EQ(Store.Search(TEntryKind::Phrasebook, "", 2).size(), 2u);
    // Phrasebook entries are not found under the History kind.
    EXPECT_TRUE(Store.Search(TEntryKind::History, "nino").empty());
}

TEST_F(PhrasebookTest, ANoteIsSearchedAndDeletedEntriesAreGoneFromTheIndex)
{
    const int64_t a = Store.Save(Entry("perro", "dog", 100));
    const int64_t b = Store.Save(Entry("gato", "cat", 200));
    const int64_t c = Store.Save(Entry("pájaro", "bird", 300));
    Store.SetNote(a, "mi vecino tiene uno");
    EXPECT_EQ(Sources(Store.Search(TEntryKind::Phrasebook, "vecino")), (std::vector<std::string>{"perro"}));
    EXPECT_EQ(Store.Search(TEntryKind::Phrasebook, "perro").at(0).Note, "mi vecino tiene uno");
    // Saving again without a note keeps the note, searchable with the entry made anew.
    const int64_t again = Store.Save(Entry("perro", "dog", 400));
    EXPECT_EQ(Sources(Store.Search(TEntryKind::Phrasebook, "vecino")), (std::vector<std::string>{"perro"}));

    // Delete takes several ids at once; deleting the entry made anew must also drop its note from
    // the index, so vecino finds nothing afterwards.
    Store.Delete({again, c});
    EXPECT_EQ(Sources(Store.Search(TEntryKind::Phrasebook, "")), (std::vector<std::string>{"gato"}));
    EXPECT_TRUE(Store.Search(TEntryKind::Phrasebook, "vecino").empty());
    EXPECT_TRUE(Store.Search(TEntryKind::Phrasebook, "bird").empty());
    EXPECT_EQ(Store.Count(TEntryKind::Phrasebook), 1u);
    EXPECT_EQ(Store.Search(TEntryKind::Phrasebook, "cat").at(0).Id, b);
}

TEST_F(PhrasebookTest, EntriesOutliveTheStoreThatSavedThem)
{
    Store.Save(Entry("niño", "boy", 100));
    // A second store on the same file reads what the first wrote, and accent-free search still
    // works there.
    TPhrasebook later(Store.FileName());
    EXPECT_EQ(Sources(later.Search(TEntryKind::Phrasebook, "nino")), (std::vector<std::string>{"niño"}));
}

TEST(StoredHistoryTest, KeepsTheNewestUpToTheLimitOnlyWhenSwitchedOn)
{
    TTempDir dir;
    TPhrasebook store(dir.File("phrasebook.sqlite"));
    // History keeps every translation of this run in memory, and writes to the store only while
    // Keep is on.
    TStoredHistory history(store);
    history.Add(TTranslation{"Apertium", "es|en", "", "uno", "one"});
    EXPECT_EQ(history.Count(), 1u);
    // Keep starts off, so the first Add must not create the file.
    EXPECT_FALSE(FileExists(store.FileName())) << "history reached the disk while switched off";

    history.Keep = true;
    // Limit bounds the stored rows, not the list in memory: five entries stay in memory, and only
    // the newest three are stored.
    history.Limit = 3;
    // The pair is written es-en here and es|en above; the stored entry still splits into es and
    // en, as stored[0] (cinco) shows.
    for (const char* word : {"dos", "tres", "cuatro", "cinco"})
        history.Add(TTranslation{"Apertium", "es-en", "", word, "x"});
    // This run's entries all stay for Up and Down.
    ASSERT_EQ(history.Count(), 5u);
    EXPECT_EQ(history.Entry(0).Query, "uno");
    const std::vector<TPhrasebookEntry> stored = store.Search(TEntryKind::History, "");
    EXPECT_EQ(Sources(stored), (std::vector<std::string>{"cinco", "cuatro", "tres"}));
    EXPECT_EQ(stored[0].SourceLanguage, "es");
    EXPECT_EQ(stored[0].TargetLanguage, "en");
    EXPECT_EQ(stored[0].Service, "Apertium");
    EXPECT_TRUE(store.Search(TEntryKind::Phrasebook, "").empty());

    store.Save(Entry("cinco", "five", 100));
    // ClearHistory must remove only History rows; the phrasebook entry saved just before must
    // stay.
    store.ClearHistory();
    EXPECT_EQ(store.Count(TEntryKind::History), 0u);
    EXPECT_EQ(store.Count(TEntryKind::Phrasebook), 1u) << "Clear History reached the phrasebook";
}

TEST(StoredHistoryTest, AStoreThatFailsIsToldAndTheTranslationStaysInThisRun)
{
    TTempDir dir;
    const std::string folder = dir.File("locked");
    // Mode 0500 lets the owner read and enter the folder but not write in it, so the database file
    // cannot be created there.
    ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
    TPhrasebook store(folder + "/phrasebook.sqlite");
    TStoredHistory history(store);
    history.Keep = true;
    std::vector<std::string> told;
    history.OnStoreError = [&](const std::string& Text) { told.push_back(Text); };
    {
        TWithoutFileRights rights;
        history.Add(TTranslation{"Apertium", "es|en", "", "uno", "one"});
    }
    // The failure does not lose the translation: it stays in this run's history, and the message
    // names the folder and the system's reason.
    EXPECT_EQ(history.Count(), 1u);
    EXPECT_EQ(told, (std::vector<std::string>{"The phrasebook cannot be written in this folder (Permission denied)."}));
}

TEST(SearchQueryTest, WordsBecomeQuotedBeginnings)
{
    const struct
    {
        const char* Words;
        const char* Query;
    } cases[] = {
        {"", ""},
        {"niño", "\"niño\"*"},
        {"  a  b ", "\"a\"* \"b\"*"},
        {"say \"hi\"", "\"say\"* \"\"\"hi\"\"\"*"},
        {"AND OR NOT", "\"AND\"* \"OR\"* \"NOT\"*"},
        {"-- ??", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullTextQuery(c.Words), c.Query) << c.Words;
}

} // namespace
