#include "AboutForm.h"
#include "AppTexts.h"
#include "StartupProbe.h"
#include "frmMain.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    // The program lives in the notification area: hiding the last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTerminationSignals();

    TfrmMain frmMain;
    TaboutForm aboutForm;
    frmMain.aboutForm = &aboutForm;

    // Log-off, shut-down and termination signals end the program at once: no question, and
    // nothing is written.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frmMain,
                     [&frmMain](QSessionManager&) { frmMain.EndSession(); });
    QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
    notifier.setEnabled(SignalPipe[0] >= 0);
    QObject::connect(&notifier, &QSocketNotifier::activated, &frmMain, [&frmMain] { frmMain.EndSession(); });

    frmMain.show();
    TStartupProbe::WatchIfAsked(frmMain);
    return QApplication::exec();
}
