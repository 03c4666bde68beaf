/*
 * Exports phrasebook entries as Anki tab-separated text and as RFC 4180 CSV, then checks that
 * ReadExchangeText reads both forms back, telling them apart by content alone. It also checks that
 * a malformed input fails with a TImportError carrying the line number of the file. The last tests
 * go through whole files: ExportFile and ImportFile on a TPhrasebook kept in a TTempDir. Most
 * tests share the Awkward entries, so a change there moves several expected strings at once.
 */
#include "Phrasebook.h"
#include "PhrasebookError.h"
#include "PhrasebookExchange.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Export for Anki and as CSV, and import of both, on exact bytes.

namespace {

// Texts that a naive writer breaks: a tab, quotes, line breaks, a comment sign, other scripts.
const std::vector<TPhrasebookEntry> Awkward = {
    {0, "uno\tdos", "one \"two\"", "es", "en", "Google Translate", 1700000000, "a, b"},
    {0, "línea\nsiguiente", "line\r\nnext", "es", "en", "Apertium", 1700000100, ""},
    {0, "#etiqueta", "ключ", "es", "ru", "", 1700000200, "\"quoted\""},
    {0, "日本語", "Japanese", "ja", "en", "DeepL", 0, ""},
};

// Anki fields holding a tab, a quote, a line break or a leading # are quoted, with inner quotes
// doubled; "ключ" and "日本語" stay bare. The third column holds the tags: the languages, then the
// service with spaces made underscores. An empty service leaves only "es ru".
TEST(ExchangeTest, AnkiTextQuotesWhatAnkiWouldSplitAndTagsWithLanguagesAndService)
{
    EXPECT_EQ(AnkiText(Awkward), "#separator:tab\n#html:false\n#tags column:3\n"
                                 "\"uno\tdos\"\t\"one \"\"two\"\"\"\tes en Google_Translate\n"
                                 "\"línea\nsiguiente\"\t\"line\r\nnext\"\tes en Apertium\n"
                                 "\"#etiqueta\"\tключ\tes ru\n"
                                 "日本語\tJapanese\tja en DeepL\n");
}

// Only a comma, a quote or a line break forces CSV quoting, so the tab in "uno\tdos" and the
// leading # stay bare. Records end in CRLF, and Time is written as ISO 8601 UTC. A time of 0 gives
// the epoch's start.
TEST(ExchangeTest, CsvIsRfc4180WithEveryField)
{
    EXPECT_EQ(CsvText(Awkward), "source,translation,source_language,target_language,service,time,note\r\n"
                                "uno\tdos,\"one \"\"two\"\"\",es,en,Google Translate,2023-11-14T22:13:20Z,\"a, b\"\r\n"
                                "\"línea\nsiguiente\",\"line\r\nnext\",es,en,Apertium,2023-11-14T22:15:00Z,\r\n"
                                "#etiqueta,ключ,es,ru,,2023-11-14T22:16:40Z,\"\"\"quoted\"\"\"\r\n"
                                "日本語,Japanese,ja,en,DeepL,1970-01-01T00:00:00Z,\r\n");
}

// CSV keeps every field as it was. Anki tags cannot hold a space, so the service comes back as
// "Google_Translate", and both languages are read back from the tags.
TEST(ExchangeTest, BothFormsReadBackWhatTheyWrote)
{
    const std::vector<TPhrasebookEntry> fromCsv = ReadExchangeText(CsvText(Awkward));
    ASSERT_EQ(fromCsv.size(), Awkward.size());
    for (std::size_t i = 0; i < Awkward.size(); ++i) {
        EXPECT_EQ(fromCsv[i].Source, Awkward[i].Source);
        EXPECT_EQ(fromCsv[i].Translation, Awkward[i].Translation);
        EXPECT_EQ(fromCsv[i].Service, Awkward[i].Service);
        EXPECT_EQ(fromCsv[i].Time, Awkward[i].Time);
        EXPECT_EQ(fromCsv[i].Note, Awkward[i].Note);
    }
    const std::vector<TPhrasebookEntry> fromAnki = ReadExchangeText(AnkiText(Awkward));
    ASSERT_EQ(fromAnki.size(), Awkward.size());
    EXPECT_EQ(fromAnki[0].Source, "uno\tdos");
    EXPECT_EQ(fromAnki[0].Service, "Google_Translate");
    EXPECT_EQ(fromAnki[1].Translation, "line\r\nnext");
    EXPECT_EQ(fromAnki[2].Source, "#etiqueta");
    EXPECT_EQ(fromAnki[2].TargetLanguage, "ru");
    EXPECT_EQ(fromAnki[3].SourceLanguage, "ja");
}

// The UTF-8 byte order mark, the CRs, the blank line and the # comment line are all skipped. A
// two-column line leaves the languages empty, and the quotes around "dog" are removed.
TEST(ExchangeTest, AnkiFilesOfTwoColumnsAndWindowsLineEndsAreRead)
{
    const std::vector<TPhrasebookEntry> entries = ReadExchangeText("\xEF\xBB\xBF" "gato\tcat\r\n\r\n# a comment\r\nperro\t\"dog\"\r\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Source, "gato");
    EXPECT_EQ(entries[0].Translation, "cat");
    EXPECT_EQ(entries[0].SourceLanguage, "");
    EXPECT_EQ(entries[1].Translation, "dog");
}

TEST(ExchangeTest, AMalformedLineIsNamedByItsNumber)
{
    const struct
    {
        const char* Text;
        int Line;
    } cases[] = {
        {"a\tb\none\n", 2},                         // one column
        {"a\tb\tc\td\n", 1},                        // four columns
        {"a\tb\n\"open\tb\nc\td\n", 2},             // a quote never closed
        {"\"a\"x\tb\n", 1},                         // text after the closing quote
        {"\"two\nlines\"\tb\n\tempty front\n", 3},  // counted past a quoted line break
        {"source,translation,source_language,target_language,service,time,note\r\n"
         "a,b,es,en,S,2023-11-14T22:13:20Z,\r\n"
         "a,b,es,en,S,yesterday,\r\n", 3},
        {"source,translation,source_language,target_language,service,time,note\r\n"
         "a,b,es,en\r\n", 2},
    };
    for (const auto& c : cases) {
        try {
            ReadExchangeText(c.Text);
            // Reaching this line means the text was read without complaint, which every case here
            // must not allow.
            ADD_FAILURE() << "read: " << c.Text;
        } catch (const TImportError& Error) {
            EXPECT_EQ(Error.Line(), c.Line) << c.Text;
            EXPECT_NE(std::string(Error.what()).find("Line " + std::to_string(c.Line)), std::string::npos);
        }
    }
}

// Entries are saved in reverse order. The test then needs the export of an import to repeat the
// first export byte for byte, for the .txt form and for the .csv form.
TEST(ExchangeTest, AnExportImportsIntoAFreshPhrasebookByteIdentically)
{
    TTempDir dir;
    TPhrasebook first(dir.File("first.sqlite"));
    for (auto entry = Awkward.rbegin(); entry != Awkward.rend(); ++entry)
        first.Save(*entry);
    for (const char* name : {"words.txt", "words.csv"}) {
        ExportFile(dir.File(name), first.Search(TEntryKind::Phrasebook, ""));
        TPhrasebook fresh(dir.File(std::string("fresh-") + name + ".sqlite"));
        // ImportFile returns the number of entries it saved, here all four.
        EXPECT_EQ(ImportFile(fresh, dir.File(name)), Awkward.size());
        const std::string again = dir.File(std::string("again-") + name);
        ExportFile(again, fresh.Search(TEntryKind::Phrasebook, ""));
        EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(dir.File(name))) << name;
    }
}

// The third line has no tab. Both good lines before it must be dropped as well, leaving only the
// entry saved earlier.
TEST(ExchangeTest, AMalformedImportSavesNothing)
{
    TTempDir dir;
    TPhrasebook store(dir.File("phrasebook.sqlite"));
    store.Save({0, "ya", "already", "es", "en", "S", 100, ""});
    WriteFileBytes(dir.File("bad.txt"), "uno\tone\ndos\ttwo\ntres\n");
    EXPECT_THROW(ImportFile(store, dir.File("bad.txt")), TImportError);
    EXPECT_EQ(store.Count(TEntryKind::Phrasebook), 1u);
}

} // namespace
