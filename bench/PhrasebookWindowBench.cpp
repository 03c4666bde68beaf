// The Phrasebook window on a file of 100,000 entries: opening it (the newest listed) and one key
// in its search field (the list made again), offscreen.
#include "ErrorGuard.h"
#include "MessageBoxDialogs.h"
#include "PhrasebookBenchFile.h"
#include "StoredHistory.h"
#include "frmPhrasebook.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct TWindowHost
{
    TPhrasebook Store{BenchFile()};
    TStoredHistory History{Store};
    TMessageBoxDialogs Dialogs;
    TErrorGuard Guard{Dialogs};
};

void BM_PhrasebookWindowOpen(benchmark::State& State)
{
    TWindowHost host;
    host.Store.Count(TEntryKind::Phrasebook); // the file opened, as after a first use
    for (auto _ : State) {
        TfrmPhrasebook window(host.Store, host.History, host.Guard, host.Dialogs);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.Shown().size());
    }
}
BENCHMARK(BM_PhrasebookWindowOpen)->Unit(benchmark::kMillisecond);

// Typing "nino" one key at a time, then taking it back: the time of one key.
void BM_PhrasebookWindowKey(benchmark::State& State)
{
    TWindowHost host;
    TfrmPhrasebook window(host.Store, host.History, host.Guard, host.Dialogs);
    window.show();
    QCoreApplication::processEvents();
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    const QString typed = QStringLiteral("nino");
    int at = 0;
    for (auto _ : State) {
        search->setText(typed.left(at % (typed.size() + 1)));
        QCoreApplication::processEvents();
        ++at;
    }
}
BENCHMARK(BM_PhrasebookWindowKey)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
