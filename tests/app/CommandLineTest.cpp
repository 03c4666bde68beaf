/*
 * Table-driven checks of TCommandLine::Parse, which turns the argument list, program name first,
 * into a mode. Depending on the mode, it also fills a request name and argument, a model, the
 * own-folder flag, the words and pair of --define, and a Text holding help, version, a service
 * name or a usage error. Each case gives the expected mode and a fragment that Text must contain.
 * The loop then checks the fields that belong to that mode. The second test checks that --define
 * gathers several words, in order, until --pair.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, OptionsBecomeRequestsHelpVersionOrUsageErrors)
{
    // Request and Argument are compared only for cmRun. TextHas is a substring test, and ""
    // matches any Text because every string contains the empty string.
    struct Case {
        QStringList Arguments;
        TCommandLine::TMode Mode;
        QString Request;  // for cmRun
        QString Argument; // for cmRun
        const char* TextHas;
    };
    // The cases show the rules. With no option the request is "show". "--opt=value" splits at the
    // first "=" only, so "--translate=a=b" gives "a=b". The single-dash toolkit and session
    // options are accepted with their values. --check-services and --detect go alone but still
    // take --own-folder. Two run requests together, or one option given twice, are usage errors.
    const Case cases[] = {
        {{}, TCommandLine::cmRun, "show", QString(), ""},
        {{"--show"}, TCommandLine::cmRun, "show", QString(), ""},
        {{"--translate-selection"}, TCommandLine::cmRun, "translate-selection", QString(), ""},
        {{"--translate", "Guten Tag"}, TCommandLine::cmRun, "translate", "Guten Tag", ""},
        {{"--translate=a=b"}, TCommandLine::cmRun, "translate", "a=b", ""},
        // The toolkit's and the session manager's own options pass.
        {{"-platform", "xcb", "-session", "1234"}, TCommandLine::cmRun, "show", QString(), ""},
        {{"--help"}, TCommandLine::cmHelp, {}, {}, "--translate-selection"},
        {{"-h"}, TCommandLine::cmHelp, {}, {}, "Usage: parlino"},
        {{"--version"}, TCommandLine::cmVersion, {}, {}, "Parlino 1.0"},
        {{"--add-service", "deepl"}, TCommandLine::cmAddService, {}, {}, "deepl"},
        {{"--add-service", "deepl", "--show"}, TCommandLine::cmUsageError, {}, {}, "goes alone"},
        {{"--add-service", "Ollama on this computer", "--model", "llama3.2"}, TCommandLine::cmAddService, {}, {},
         "Ollama on this computer"},
        {{"--model", "llama3.2"}, TCommandLine::cmUsageError, {}, {}, "--model goes with --add-service only"},
        {{"--check-services"}, TCommandLine::cmCheckServices, {}, {}, ""},
        {{"--check-services", "--show"}, TCommandLine::cmUsageError, {}, {}, "--check-services goes alone"},
        {{"--help"}, TCommandLine::cmHelp, {}, {}, "--check-services"},
        {{"--print", "--service", "Echo", "x"}, TCommandLine::cmPrint, {}, {}, ""},
        {{"--service", "Echo"}, TCommandLine::cmUsageError, {}, {}, "--service goes with --print only"},
        {{"--print", "--translate-selection"}, TCommandLine::cmUsageError, {}, {}, "--print goes with --service and --pair only"},
        {{"--define", "house", "--pair", "eng|deu"}, TCommandLine::cmDefine, {}, {}, ""},
        {{"--define", "house", "--show"}, TCommandLine::cmUsageError, {}, {}, "--define goes with --pair only"},
        {{"--define"}, TCommandLine::cmUsageError, {}, {}, "Missing value after '--define'"},
        {{"--help"}, TCommandLine::cmHelp, {}, {}, "--define <WORD>"},
        {{"--bogus"}, TCommandLine::cmUsageError, {}, {}, "Unknown option 'bogus'"},
        {{"--translate"}, TCommandLine::cmUsageError, {}, {}, "Missing value after '--translate'"},
        {{"Guten Tag"}, TCommandLine::cmUsageError, {}, {}, "Unexpected argument 'Guten Tag'"},
        {{"--show", "--translate-selection"}, TCommandLine::cmUsageError, {}, {}, "cannot be given together"},
        {{"--translate", "a", "--translate", "b"}, TCommandLine::cmUsageError, {}, {}, "more than once"},
        // The folder choice goes with every mode, also those that go alone.
        {{"--own-folder"}, TCommandLine::cmRun, "show", QString(), ""},
        {{"--own-folder", "--translate-selection"}, TCommandLine::cmRun, "translate-selection", QString(), ""},
        {{"--add-service", "Apertium", "--own-folder"}, TCommandLine::cmAddService, {}, {}, "Apertium"},
        {{"--own-folder", "--check-services"}, TCommandLine::cmCheckServices, {}, {}, ""},
        {{"--own-folder", "--print", "x"}, TCommandLine::cmPrint, {}, {}, ""},
        {{"--own-folder", "--detect", "x"}, TCommandLine::cmDetect, {}, {}, ""},
        {{"--detect", "--show"}, TCommandLine::cmUsageError, {}, {}, "--detect goes alone"},
        {{"--help"}, TCommandLine::cmHelp, {}, {}, "--own-folder"},
        {{"--own-folder", "--phrasebook", "niño"}, TCommandLine::cmPhrasebook, {}, {}, ""},
        {{"--history"}, TCommandLine::cmHistory, {}, {}, ""},
        {{"--history", "--phrasebook"}, TCommandLine::cmUsageError, {}, {}, "goes alone"},
        {{"--export-phrasebook", "words.csv"}, TCommandLine::cmExportPhrasebook, {}, {}, "words.csv"},
        {{"--own-folder", "--import-phrasebook", "words.txt"}, TCommandLine::cmImportPhrasebook, {}, {}, "words.txt"},
        {{"--import-phrasebook", "a", "b"}, TCommandLine::cmUsageError, {}, {}, "--import-phrasebook goes alone"},
        {{"--export-phrasebook"}, TCommandLine::cmUsageError, {}, {}, "Missing value"},
        {{"--own-folder", "x"}, TCommandLine::cmUsageError, {}, {}, "Unexpected argument 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        // Parse expects the program name first, as in argv, so "parlino" is put in front of each
        // case.
        const TCommandLine line = TCommandLine::Parse(QStringList{"parlino"} + c.Arguments);
        EXPECT_EQ(line.Mode, c.Mode);
        // For help and usage errors the flag is not checked. For every other mode it must be set
        // exactly when "--own-folder" was among the arguments.
        if (c.Mode != TCommandLine::cmHelp && c.Mode != TCommandLine::cmUsageError) {
            EXPECT_EQ(line.OwnFolder, c.Arguments.contains("--own-folder"));
        }
        // The fragments are UTF-8 literals, read with fromUtf8 so a non-ASCII fragment would
        // compare correctly.
        EXPECT_TRUE(line.Text.contains(QString::fromUtf8(c.TextHas))) << line.Text.toStdString();
        if (c.Mode == TCommandLine::cmRun) {
            EXPECT_EQ(line.Request.Name, c.Request);
            EXPECT_EQ(line.Request.Argument, c.Argument);
        }
        if (c.Mode == TCommandLine::cmUsageError) {
            // Every usage error, whatever its first line, ends with the same hint line, including
            // its newline.
            EXPECT_TRUE(line.Text.endsWith("Try 'parlino --help' for more information.\n"));
        }
        if (c.Mode == TCommandLine::cmAddService) {
            // Model stays empty unless --model was given; "llama3.2" is the only value the cases
            // use.
            EXPECT_EQ(line.Model, c.Arguments.contains("--model") ? "llama3.2" : "");
        }
    }
}

TEST(CommandLineTest, DefineTakesTheWordsAndThePair)
{
    // Both words after --define are kept in order, and "--pair" ends the list and takes the next
    // argument as the pair.
    const TCommandLine line = TCommandLine::Parse({"parlino", "--define", "open", "house", "--pair", "eng|deu"});
    ASSERT_EQ(line.Mode, TCommandLine::cmDefine);
    EXPECT_EQ(line.Define.Words, (std::vector<std::string>{"open", "house"}));
    EXPECT_EQ(line.Define.Pair, "eng|deu");
}
