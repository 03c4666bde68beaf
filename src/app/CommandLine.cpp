/*
 * Turns the program's argument list into one TCommandLine value that names a mode and carries its
 * text, model, pair, service, words or remote request. Parse registers the visible options, hidden
 * pass-through toolkit options and one option per TRemoteCommands entry on a QCommandLineParser.
 * It then checks the modes in a fixed order: help, version, add-service, check-services, print,
 * define, detect, phrasebook or history, export or import, and finally the remote requests. The
 * first mode found wins, and each mode rejects the options it does not go with. Every rejection is
 * built by UsageError, so the caller gets a message instead of a partly filled value.
 */
#include "CommandLine.h"

#include "AppTexts.h"
#include "RemoteCommands.h"
#include "ServiceCheck.h"
#include "StartupEntry.h"

#include <QCommandLineParser>

#include <utility>

namespace {

// For Program parlino and Message "--detect goes alone." the text is "parlino: --detect goes
// alone.", then a newline, then "Try 'parlino --help' for more information." with a closing
// newline.
TCommandLine UsageError(const QString& Program, const QString& Message)
{
    TCommandLine line;
    line.Mode = TCommandLine::cmUsageError;
    line.Text = Program + QStringLiteral(": ") + Message + QStringLiteral("\nTry '") + Program +
                QStringLiteral(" --help' for more information.\n");
    return line;
}

// The toolkit's own options (and the session manager's -session when it restores the desktop),
// passed on to it untouched: parsed so that they are no error, never shown in --help.
const char* const ToolkitOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                               "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                               "display", "name", "style", "stylesheet"};
// These take no value; registered hidden like the list above, so they too pass parse without an
// error.
const char* const ToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

TCommandLine TCommandLine::Parse(const QStringList& Arguments)
{
    const QString program = QStringLiteral("parlino");
    QCommandLineParser parser;
    // In this mode -help and -session are read as the long options help and session, not as
    // bundles of one-letter flags; -h and -v still match because h and v are names of their
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Parlino translates text from the notification area. A start while Parlino runs on "
                       "this desktop hands its request to the running one."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    // mid(2) drops the first two characters of TStartupEntry's option text, leaving the bare name
    // that the parser and the removeAll below expect.
    const QString ownFolderName = QString::fromLatin1(TStartupEntry::OwnFolderOption).mid(2);
    const QCommandLineOption ownFolder(
        ownFolderName, QStringLiteral("Work in Parlino's own folder, $XDG_DATA_HOME/parlino (~/.local/share/parlino), "
                                      "instead of the working directory; a first start there writes a config.xml "
                                      "that uses the local Apertium engine when there is one. The menu and "
                                      "autostart entries start Parlino with it."));
    parser.addOption(ownFolder);
    const QCommandLineOption addService(QStringLiteral("add-service"),
                                        QStringLiteral("Add the ready service NAME to config.xml in the working "
                                                       "directory and make it current, without a window."),
                                        QStringLiteral("NAME"));
    parser.addOption(addService);
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("With --add-service: the model M of a language-model service, "
                                                  "instead of the first one its server lists."),
                                   QStringLiteral("M"));
    parser.addOption(model);
    const QCommandLineOption checkServices(QString::fromLatin1(CheckServicesOption),
                                           QStringLiteral("Send \"%1\" through every service of config.xml in the "
                                                          "working directory, print one line per service and end "
                                                          "with 0 only when all of them answered, without a window.")
                                               .arg(QString::fromLatin1(CheckText)));
    parser.addOption(checkServices);
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Translate TEXT (or standard input when there is none) with "
                                                  "config.xml of the working directory and print the translation, "
                                                  "without a window; it runs beside a running Parlino."));
    const QCommandLineOption service(QStringLiteral("service"),
                                     QStringLiteral("With --print: the service NAME instead of the current one."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption pair(QStringLiteral("pair"),
                                  QStringLiteral("With --print or --define: the language pair CODE, as config.xml "
                                                 "writes it, instead of the remembered one."),
                                  QStringLiteral("CODE"));
    parser.addOptions({print, service, pair});
    const QCommandLineOption detect(QStringLiteral("detect"),
                                    QStringLiteral("Print the language of TEXT (or standard input when there is "
                                                   "none): its code, its name and whether that is sure, without "
                                                   "a window."));
    parser.addOption(detect);
    const QCommandLineOption define(QStringLiteral("define"),
                                    QStringLiteral("Print the dictionary's entries for WORD (senses, pronunciation, "
                                                   "examples) from the dictionary server on this computer, without "
                                                   "a window."),
                                    QStringLiteral("WORD"));
    parser.addOption(define);
    const QCommandLineOption phrasebook(QStringLiteral("phrasebook"),
                                        QStringLiteral("Print the phrasebook's entries that hold every word of TEXT "
                                                       "(or a word beginning with it; accents do not count), newest "
                                                       "first, one tab-separated line each, without a window."));
    const QCommandLineOption history(QStringLiteral("history"),
                                     QStringLiteral("The same for the history kept across runs (KeepHistory)."));
    const QCommandLineOption exportPhrasebook(
        QStringLiteral("export-phrasebook"),
        QStringLiteral("Write the whole phrasebook to FILE: CSV when its name ends in .csv, else tab-separated "
                       "text that Anki imports, without a window."),
        QStringLiteral("FILE"));
    const QCommandLineOption importPhrasebook(
        QStringLiteral("import-phrasebook"),
        QStringLiteral("Add the entries of FILE (Anki's tab-separated text or the phrasebook's CSV) to the "
                       "phrasebook; nothing when a line of it is malformed. Without a window."),
        QStringLiteral("FILE"));
    parser.addOptions({phrasebook, history, exportPhrasebook, importPhrasebook});
    parser.addPositionalArgument(QStringLiteral("TEXT"),
                                 QStringLiteral("With --print: the text to translate; with --detect: the text; "
                                                "with --phrasebook and --history: the words to search for."),
                                 QStringLiteral("[TEXT...]"));
    for (const char* name : ToolkitOptionsWithValue) {
        // Registered with a value so that the toolkit option's argument is taken with it instead
        // of being left over as TEXT.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : ToolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const TRemoteCommands::TCommand& command : TRemoteCommands::Commands()) {
        QCommandLineOption option(QString::fromLatin1(command.Name), QString::fromUtf8(command.Description));
        // Only commands with a ValueName take a value; the others are plain flags.
        if (command.ValueName)
            option.setValueName(QString::fromLatin1(command.ValueName));
        parser.addOption(option);
    }

    TCommandLine line;
    // parse, unlike process, does not end the program on an error, so the error text goes back
    // through UsageError.
    if (!parser.parse(Arguments))
        return UsageError(program, parser.errorText());
    // Taken before any mode is chosen, so help, version and every mode keep it; a usage error
    // returns a fresh value without it.
    line.OwnFolder = parser.isSet(ownFolder);
    // The options given besides the folder choice, which goes with any of them.
    QStringList given = parser.optionNames();
    given.removeAll(ownFolderName);
    if (parser.isSet(help)) {
        line.Mode = cmHelp;
        // The parser names the program after the application object, which is not made yet.
        const QString text = parser.helpText();
        // The parser's first line is dropped up to its newline and replaced, so the help begins
        // "Usage: parlino [options]" with the rest of the parser's text unchanged.
        line.Text = QStringLiteral("Usage: ") + program + QStringLiteral(" [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
        return line;
    }
    if (parser.isSet(version)) {
        line.Mode = cmVersion;
        // QStringLiteral needs PARLINO_VERSION to be a string literal.
        line.Text = QStringLiteral("%1 %2\n").arg(QString::fromUtf8(ApplicationTitle), QStringLiteral(PARLINO_VERSION));
        return line;
    }
    if (parser.isSet(addService)) {
        // Any other option, including a remote command, makes this a usage error; the folder
        // option was already taken out of given.
        for (const QString& name : given)
            if (name != QLatin1String("add-service") && name != QLatin1String("model"))
                return UsageError(program, QStringLiteral("--add-service goes alone, or with --model."));
        if (!parser.positionalArguments().isEmpty())
            return UsageError(program, QStringLiteral("--add-service goes alone, or with --model."));
        line.Mode = cmAddService;
        line.Text = parser.value(addService);
        line.Model = parser.value(model);
        return line;
    }
    // --add-service has returned above, so a --model that reaches here is alone.
    if (parser.isSet(model))
        return UsageError(program, QStringLiteral("--model goes with --add-service only."));
    if (parser.isSet(checkServices)) {
        // given.size() > 1 catches both another option and a repeated --check-services.
        if (given.size() > 1 || !parser.positionalArguments().isEmpty())
            return UsageError(program, QStringLiteral("--check-services goes alone."));
        line.Mode = cmCheckServices;
        return line;
    }
    if (parser.isSet(print)) {
        // Repeating --print itself passes this check, but a remote command or any other mode
        // option beside it does not.
        for (const QString& name : given)
            if (!QStringList{"print", "service", "pair"}.contains(name))
                return UsageError(program, QStringLiteral("--print goes with --service and --pair only."));
        for (const QCommandLineOption* option : {&service, &pair})
            if (parser.values(*option).size() > 1)
                return UsageError(program, QStringLiteral("--%1 is given more than once.").arg(option->names().first()));
        line.Mode = cmPrint;
        // An unset --service or --pair gives an empty string here; with no TEXT, Print.Texts stays
        // empty.
        line.Print.Service = parser.value(service).toStdString();
        line.Print.Pair = parser.value(pair).toStdString();
        for (const QString& word : parser.positionalArguments())
            line.Print.Texts.push_back(word.toStdString());
        return line;
    }
    if (parser.isSet(define)) {
        for (const QString& name : given)
            if (!QStringList{"define", "pair"}.contains(name))
                return UsageError(program, QStringLiteral("--define goes with --pair only."));
        for (const QCommandLineOption* option : {&define, &pair})
            if (parser.values(*option).size() > 1)
                return UsageError(program, QStringLiteral("--%1 is given more than once.").arg(option->names().first()));
        line.Mode = cmDefine;
        line.Define.Pair = parser.value(pair).toStdString();
        // The option's own value comes first and the positional words follow: --define run away
        // gives Words run, away.
        line.Define.Words.push_back(parser.value(define).toStdString());
        for (const QString& word : parser.positionalArguments())
            line.Define.Words.push_back(word.toStdString());
        return line;
    }
    if (parser.isSet(detect)) {
        // Even --pair is refused here, since any second name makes given longer than one.
        if (given.size() > 1)
            return UsageError(program, QStringLiteral("--detect goes alone."));
        line.Mode = cmDetect;
        for (const QString& word : parser.positionalArguments())
            line.Texts.push_back(word.toStdString());
        return line;
    }
    // phrasebook is checked before history; with both given, given.size() > 1 ends in an error
    // naming --phrasebook.
    for (const auto& [option, mode] : {std::pair{&phrasebook, cmPhrasebook}, std::pair{&history, cmHistory}}) {
        if (!parser.isSet(*option))
            continue;
        if (given.size() > 1)
            return UsageError(program, QStringLiteral("--%1 goes alone.").arg(option->names().first()));
        line.Mode = mode;
        for (const QString& word : parser.positionalArguments())
            line.Texts.push_back(word.toStdString());
        return line;
    }
    for (const auto& [option, mode] : {std::pair{&exportPhrasebook, cmExportPhrasebook},
                                       std::pair{&importPhrasebook, cmImportPhrasebook}}) {
        if (!parser.isSet(*option))
            continue;
        // Exactly one FILE is allowed: a repeated option, a second option or any positional word
        // is an error.
        if (given.size() > 1 || parser.values(*option).size() > 1 || !parser.positionalArguments().isEmpty())
            return UsageError(program, QStringLiteral("--%1 goes alone, with one FILE.").arg(option->names().first()));
        line.Mode = mode;
        line.Text = parser.value(*option);
        return line;
    }
    // --pair with --define has returned above, so these are left over without a mode; the message
    // names --print for both.
    for (const QCommandLineOption* option : {&service, &pair})
        if (parser.isSet(*option))
            return UsageError(program, QStringLiteral("--%1 goes with --print only.").arg(option->names().first()));
    // A TEXT only has a meaning for a mode, so with none chosen the first one is reported.
    if (!parser.positionalArguments().isEmpty())
        return UsageError(program, QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));

    QStringList requested;
    // Every set command is collected and line.Request is overwritten each time, so the check after
    // the loop keeps Request meaningful only when just one was given.
    for (const TRemoteCommands::TCommand& command : TRemoteCommands::Commands()) {
        const QString name = QString::fromLatin1(command.Name);
        if (!parser.isSet(name))
            continue;
        if (parser.values(name).size() > 1)
            return UsageError(program, QStringLiteral("--%1 is given more than once.").arg(name));
        requested << QStringLiteral("--") + name;
        line.Request = {name, command.ValueName ? parser.value(name) : QString()};
    }
    if (requested.size() > 1)
        return UsageError(program, QStringLiteral("%1 cannot be given together.").arg(requested.join(QStringLiteral(" and "))));
    // With no mode option and no request, line keeps its default fields apart from OwnFolder.
    return line;
}
