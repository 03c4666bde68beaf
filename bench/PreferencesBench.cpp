// Opening the Preferences window, warm: the window built, filled from the settings file and on
// the screen, against the same for the About box, the program's smallest window.
#include "AboutForm.h"
#include "PreferencesOwner.h"
#include "TempSettings.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Spins the event loop until the platform reports the window exposed; windowHandle() stays null
// until the window is shown, so it is tested first, and with no time limit a window that never
// gets exposed keeps this loop running.
void WaitExposed(QWidget& Window)
{
    while (!Window.windowHandle() || !Window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
}

void BM_OpenPreferences(benchmark::State& State)
{
    TTempSettings settings;
    settings.WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\nMyLanguage=es\n");
    TPreferencesOwner owner;
    for (auto _ : State) {
        // Built inside the loop, so each iteration times construction and filling from the
        // settings file as well as showing.
        TfrmPreferences form(*owner.Wiring);
        form.ShowPreferences();
        WaitExposed(form);
        form.hide();
    }
}
// Real time, because the wait for exposure passes in the event loop and need not show up as CPU
// time.
BENCHMARK(BM_OpenPreferences)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAboutBox(benchmark::State& State)
{
    for (auto _ : State) {
        TaboutForm form;
        form.show();
        WaitExposed(form);
        form.hide();
    }
}
BENCHMARK(BM_OpenAboutBox)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName("Parlino");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
