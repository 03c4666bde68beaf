#pragma once

#include "DefineCommand.h"
#include "PrintCommand.h"
#include "SingleInstance.h"

#include <QString>
#include <QStringList>

// What a start of the program is asked to do, read from its command line.
struct TCommandLine
{
    enum TMode {
        cmRun,        // run the desktop program, or hand Request to the running one
        cmHelp,       // print Text (the options) and end
        cmVersion,    // print Text (the version) and end
        cmUsageError, // print Text (what is wrong) to standard error and end with exit code 2
        cmAddService, // add the catalogue's service named Text to config.xml, without a window
        cmCheckServices, // send a test text through every service of config.xml, without a window
        cmPrint,      // translate Print on the terminal, without a window
        cmDetect,     // tell the language of Texts on the terminal, without a window
        cmDefine,     // print Define's dictionary entries on the terminal, without a window
        cmPhrasebook, // print the phrasebook's entries holding the words of Texts, without a window
        cmHistory,    // the same for the history kept across runs
        cmExportPhrasebook, // write the whole phrasebook to the file Text, without a window
        cmImportPhrasebook, // read the file Text into the phrasebook, without a window
    };

    TMode Mode = cmRun;
    QString Text;
    // Work in the program's own per-user folder instead of the working directory; goes with
    // every mode.
    bool OwnFolder = false;
    // For cmRun: what the session's Parlino is to do; "show" when no option asks for more.
    TInstanceRequest Request{QString::fromLatin1(TSingleInstance::ShowRequest), QString()};
    // For cmPrint: the service, the pair and the text.
    TPrintRequest Print;
    // For cmDefine: the word and the pair.
    TDefineRequest Define;
    // For cmAddService: the model named by --model; empty for the first one the server lists.
    QString Model;
    // For cmDetect: the words of the text; none for standard input. For cmPhrasebook and
    // cmHistory: the words searched for; none for every entry.
    std::vector<std::string> Texts;

    // Arguments as main() has them, the program's name first.
    static TCommandLine Parse(const QStringList& Arguments);

    static constexpr int UsageExitCode = 2;
};
