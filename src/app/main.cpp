#include "AboutForm.h"
#include "AppTexts.h"
#include "CommandLine.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DefineCommand.h"
#include "DetectCommand.h"
#include "DictLookup.h"
#include "LanguageDetector.h"
#include "PrintCommand.h"
#include "QtPlatformChoice.h"
#include "RemoteCommands.h"
#include "ServiceCall.h"
#include "ServiceCatalogue.h"
#include "ServiceCheck.h"
#include "ServiceCommand.h"
#include "ServiceResources.h"
#include "SingleInstance.h"
#include "StartupProbe.h"
#include "OwnFolder.h"
#include "Phrasebook.h"
#include "PhrasebookCommand.h"
#include "UserLanguage.h"
#include "frmMain.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the GUI thread picks it up from the pipe.
    [[maybe_unused]] ssize_t written = write(SignalPipe[1], &byte, 1);
}

void InstallTerminationSignals()
{
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The desktop program: the session's Parlino, or a start that hands Line's request to it.
int RunDesktop(int argc, char** argv, const TCommandLine& Line)
{
    const TInstanceRequest& Request = Line.Request;
    ChooseQtPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    // The program lives in the notification area: hiding the last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Claimed before the window is built, so that a second start never asks the first-run
    // question or touches the settings.
    TSingleInstance instance;
    TRemoteCommands remote;
    remote.Serve(instance);
    switch (instance.Start(Request)) {
    case TSingleInstance::stFirst:
        break;
    case TSingleInstance::stHandedOver:
        return 0;
    case TSingleInstance::stNoAnswer:
        std::fprintf(stderr, "Parlino is already running but did not take the request; see %s.\n",
                     qPrintable(instance.LockFileName()));
        return 1;
    }
    InstallTerminationSignals();

    // Made before the window reads it. A failure leaves the window with the built-in default.
    std::string startHint;
    if (Line.OwnFolder) {
        try {
            // Asked only for a first start: a search of the PATH and a connection attempt that
            // every later start would pay for nothing.
            startHint = MakeFirstConfig([] { return LocalEngineAvailable(); });
        } catch (const std::exception& Error) {
            startHint = Error.what();
        }
    }

    // Made before the window, so that it outlives the window, which keeps a pointer to it.
    std::unique_ptr<TaboutForm> aboutForm;
    TfrmMain frmMain;
    frmMain.MakeAboutForm = [&aboutForm] {
        aboutForm = std::make_unique<TaboutForm>();
        return aboutForm.get();
    };

    // Log-off, shut-down and termination signals end the program at once: no question, and
    // nothing is written.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frmMain,
                     [&frmMain](QSessionManager&) { frmMain.EndSession(); });
    QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
    notifier.setEnabled(SignalPipe[0] >= 0);
    QObject::connect(&notifier, &QSocketNotifier::activated, &frmMain, [&frmMain] { frmMain.EndSession(); });

    if (!startHint.empty())
        frmMain.SetStatusText(startHint);
    frmMain.show();
    remote.Attach(frmMain);
    // This start is the session's Parlino now, and does itself what it was asked to hand over.
    if (Request.Name != QLatin1String(TSingleInstance::ShowRequest))
        TRemoteCommands::Run(frmMain, Request);
    TStartupProbe::WatchIfAsked(frmMain);
    const int result = QApplication::exec();
    // The window goes before the lock does: a start from now on waits for the lock instead.
    instance.StopServing();
    return result;
}

int main(int argc, char** argv)
{
    const TCommandLine line = TCommandLine::Parse(Arguments(argc, argv));
    const bool answersAtOnce = line.Mode == TCommandLine::cmHelp || line.Mode == TCommandLine::cmVersion ||
                               line.Mode == TCommandLine::cmUsageError;
    if (line.OwnFolder && !answersAtOnce) {
        try {
            EnterOwnFolder();
        } catch (const std::exception& Error) {
            std::fprintf(stderr, "%s\n", Error.what());
            return 1;
        }
    }
    switch (line.Mode) {
    case TCommandLine::cmHelp:
    case TCommandLine::cmVersion:
        std::fputs(line.Text.toLocal8Bit().constData(), stdout);
        return 0;
    case TCommandLine::cmUsageError:
        std::fputs(line.Text.toLocal8Bit().constData(), stderr);
        return TCommandLine::UsageExitCode;
    case TCommandLine::cmCheckServices:
        // Answered on the terminal, with no window and no display.
        return CheckServices(ConfigReadName, std::cout);
    case TCommandLine::cmPrint: {
        // No window, no display, no lock: it runs beside a running Parlino and writes no file.
        TLanguageDetector detector;
        return PrintCommand(ConfigReadName, line.Print, std::cin, std::cout, std::cerr, TServiceCall(), detector,
                            UserLanguage());
    }
    case TCommandLine::cmDetect: {
        TLanguageDetector detector;
        return DetectCommand(ConfigReadName, line.Texts, std::cin, std::cout, std::cerr, detector, UserLanguage());
    }
    case TCommandLine::cmDefine: {
        // No window, no display, no lock, like --print.
        TServiceCatalogue catalogue;
        LoadServiceCatalogue(catalogue);
        const TSimpleXmlElem* carried = nullptr;
        for (const TServiceDefinition& service : catalogue.Services())
            if (!carried && GetChildValue(&service.Translator(), KeyAnswer) == AnswerDict)
                carried = &service.Translator();
        return DefineCommand(ConfigReadName, line.Define, std::cout, std::cerr, TServiceCall(), carried);
    }
    case TCommandLine::cmPhrasebook:
    case TCommandLine::cmHistory: {
        // No window, no display, no lock: the file is shared with a running Parlino.
        TPhrasebook store;
        return ListCommand(store, line.Mode == TCommandLine::cmHistory ? TEntryKind::History : TEntryKind::Phrasebook,
                           line.Texts, std::cout, std::cerr);
    }
    case TCommandLine::cmExportPhrasebook: {
        TPhrasebook store;
        return ExportCommand(store, line.Text.toStdString(), std::cout, std::cerr);
    }
    case TCommandLine::cmImportPhrasebook: {
        TPhrasebook store;
        return ImportCommand(store, line.Text.toStdString(), std::cout, std::cerr);
    }
    case TCommandLine::cmAddService:
        // Needs no window and no display: it only edits config.xml in the working directory.
        return AddServiceCommand(line.Text.toStdString(), line.Model.toStdString());
    case TCommandLine::cmRun:
        break;
    }
    return RunDesktop(argc, argv, line);
}
