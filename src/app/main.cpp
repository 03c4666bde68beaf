#include "AboutForm.h"
#include "AppTexts.h"
#include "QtPlatformChoice.h"
#include "ServiceCheck.h"
#include "ServiceCommand.h"
#include "SingleInstance.h"
#include "StartupProbe.h"
#include "frmMain.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <iostream>
#include <cstdio>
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

int main(int argc, char** argv)
{
    // Answered on the terminal, with no window and no display.
    if (argc == 2 && std::strcmp(argv[1], CheckServicesOption) == 0)
        return CheckServices(ConfigReadName, std::cout);
    // Needs no window and no display: it only edits config.xml in the working directory.
    if (argc == 3 && std::strcmp(argv[1], "--add-service") == 0)
        return AddServiceCommand(argv[2]);

    ChooseQtPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    // The program lives in the notification area: hiding the last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Claimed before the window is built, so that a second start never asks the first-run
    // question or touches the settings.
    TSingleInstance instance;
    switch (instance.Start()) {
    case TSingleInstance::stFirst:
        break;
    case TSingleInstance::stHandedOver:
        return 0;
    case TSingleInstance::stNoAnswer:
        std::fprintf(stderr, "Parlino is already running but does not answer; see %s.\n",
                     qPrintable(instance.LockFileName()));
        return 1;
    }
    InstallTerminationSignals();

    // Made before the window, so that it outlives the window, which keeps a pointer to it.
    std::unique_ptr<TaboutForm> aboutForm;
    TfrmMain frmMain;
    frmMain.MakeAboutForm = [&aboutForm] {
        aboutForm = std::make_unique<TaboutForm>();
        return aboutForm.get();
    };
    instance.OnShowRequest = [&frmMain] { return frmMain.AnotherStartRequest(); };

    // Log-off, shut-down and termination signals end the program at once: no question, and
    // nothing is written.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frmMain,
                     [&frmMain](QSessionManager&) { frmMain.EndSession(); });
    QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
    notifier.setEnabled(SignalPipe[0] >= 0);
    QObject::connect(&notifier, &QSocketNotifier::activated, &frmMain, [&frmMain] { frmMain.EndSession(); });

    frmMain.show();
    TStartupProbe::WatchIfAsked(frmMain);
    const int result = QApplication::exec();
    // The window goes before the lock does: a start from now on waits for the lock instead.
    instance.StopServing();
    return result;
}
