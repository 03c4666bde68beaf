// Memory of the network path against the loopback server: a 64 MiB answer (the largest Parlino
// takes) through the grabber alone and through the real window (as a page and as JSON), and a soak of 10,000
// translations through the window.
// Run as bench_LoopbackBench; the figures are the counters (KiB of resident memory).
#include <benchmark/benchmark.h>

#include "EventWait.h"
#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "ProcessProbe.h"
#include "PumpDispatcher.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "MemoryHistory.h"
#include "frmMain.h"

#include "MultiHttpGrabber.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

constexpr std::size_t HugeSize = TMultiHttpGrabber::DefaultMaxAnswerSize;

// A real main window in a temporary working directory, with temporary settings, serving one
// loopback service.
struct TWindowOnLoopback
{
    // Json: the service answers the JSON way, its translation at "/t".
    explicit TWindowOnLoopback(bool Json = false)
    {
        std::string Config = LoopConfig(Server.Url("/tr"));
        if (Json)
            Config.insert(Config.find("  <translationstart>"),
                          "  <answer>json</answer>\r\n  <translationpath>/t</translationpath>\r\n");
        WriteFileBytes(Work.File("config.xml"), Config);
        Window = std::make_unique<TfrmMain>(&Dialogs);
        Window->show();
    }

    // Sends the memo's text and runs the event loop until the request has ended.
    bool Translate(const std::string& Text)
    {
        Window->memText->setPlainText(QString::fromStdString(Text));
        Window->actTranslate->trigger();
        return RunEventsUntil([&] { return !Window->Requests.Grabber->Working(); }, 600000);
    }

    TTempSettings Settings;
    TTempDir Work;
    TWorkingDir Cwd{Work.Path()};
    TLoopbackHttpServer Server;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMain> Window;
};

// The peak resident growth of Fn, in KiB.
template <class F> double PeakGrowthKb(F&& Fn)
{
    ProcessProbe::ResetPeak();
    const std::size_t Before = ProcessProbe::ResidentKb();
    Fn();
    return static_cast<double>(ProcessProbe::PeakResidentKb() - Before);
}

void BM_HugeAnswerThroughTheGrabber(benchmark::State& State)
{
    TTempDir Work;
    TWorkingDir Cwd(Work.Path());
    TLoopbackHttpServer Server;
    Server.SetResponse("/huge", TLoopbackResponse::Generated(HugeSize));
    auto Dispatcher = std::make_shared<TPumpDispatcher>();
    TMultiHttpGrabber Grabber(Dispatcher);
    Grabber.OutputMode = omFile;
    Grabber.FileName = "lastquery1.html";
    Grabber.Url = Server.Url("/huge");
    int32_t Size = 0;
    Grabber.OnDoneFile = [&](TMultiHttpGrabber*, int32_t, const std::string&, int32_t FileSize, const std::string&) {
        Size = FileSize;
    };
    double Growth = 0;
    for (auto _ : State)
        Growth = PeakGrowthKb([&] {
            Grabber.Download(0);
            Dispatcher->PumpUntil([&] { return !Grabber.Working(); }, std::chrono::minutes(10));
        });
    if (static_cast<std::size_t>(Size) != HugeSize)
        State.SkipWithError("the answer did not arrive whole");
    State.counters["body_kb"] = static_cast<double>(HugeSize / 1024);
    State.counters["peak_growth_kb"] = Growth;
}
BENCHMARK(BM_HugeAnswerThroughTheGrabber)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// Arg 0: a page answer; 1: a JSON answer of the same size, its whole body one translation.
void BM_HugeAnswerThroughTheWindow(benchmark::State& State)
{
    const bool Json = State.range(0) == 1;
    TWindowOnLoopback App(Json);
    App.Server.SetResponse("/tr", Json ? TLoopbackResponse::GeneratedJson(HugeSize) : TLoopbackResponse::Generated(HugeSize));
    bool Ended = false;
    double Growth = 0;
    for (auto _ : State)
        Growth = PeakGrowthKb([&] { Ended = App.Translate("huge"); });
    if (!Ended || App.Window->StatusText() != "Done.")
        State.SkipWithError("the request did not end with a result");
    State.counters["body_kb"] = static_cast<double>(HugeSize / 1024);
    State.counters["peak_growth_kb"] = Growth;
}
BENCHMARK(BM_HugeAnswerThroughTheWindow)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// What the history's own entries hold, in KiB: the vector's array and every string's heap block,
// as the allocator hands them out (usable size plus its one word of bookkeeping).
double HistoryKb(const std::vector<TTranslation>& History)
{
    const auto Block = [](const void* P) { return P ? malloc_usable_size(const_cast<void*>(P)) + sizeof(std::size_t) : 0; };
    std::size_t Bytes = Block(History.data());
    for (const TTranslation& T : History)
        for (const std::string* S : {&T.Translator, &T.Language, &T.Reserved, &T.Query, &T.Result})
            if (S->capacity() > 15) // shorter ones live inside the string itself
                Bytes += Block(S->data());
    return static_cast<double>(Bytes) / 1024;
}

void BM_SoakTenThousandTranslations(benchmark::State& State)
{
    TWindowOnLoopback App;
    App.Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Guten Morgen, wie geht es dir heute?")));
    // The first translations settle caches and lazily made objects; the soak counts from there.
    for (int I = 0; I < 20; ++I)
        App.Translate("warm-up " + std::to_string(I));
    std::size_t At1000 = 0, At10000 = 0;
    double History1000 = 0, History10000 = 0;
    int Failed = 0;
    for (auto _ : State) {
        for (int I = 1; I <= 10000; ++I) {
            if (!App.Translate("good morning, how are you today? #" + std::to_string(I))
                || App.Window->StatusText() != "Done.")
                ++Failed;
            // The server's own record of the requests is no part of the program's memory.
            App.Server.ClearRequests();
            if (I == 1000) {
                At1000 = ProcessProbe::ResidentKb();
                History1000 = HistoryKb(dynamic_cast<const TMemoryHistory&>(App.Window->Requests.History()).Entries());
            }
        }
        At10000 = ProcessProbe::ResidentKb();
        History10000 = HistoryKb(dynamic_cast<const TMemoryHistory&>(App.Window->Requests.History()).Entries());
    }
    if (Failed)
        State.SkipWithError("some translations did not end with a result");
    State.counters["rss_at_1000_kb"] = static_cast<double>(At1000);
    State.counters["rss_at_10000_kb"] = static_cast<double>(At10000);
    State.counters["history_growth_kb"] = History10000 - History1000;
    // Growth beyond what the history itself gained; anything sizeable here is a leak.
    State.counters["unexplained_growth_kb"] =
        static_cast<double>(At10000) - static_cast<double>(At1000) - (History10000 - History1000);
}
BENCHMARK(BM_SoakTenThousandTranslations)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Every request goes to the loopback server, whatever proxy the environment names.
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName("Parlino");
    // The offscreen platform says this at every layout change of the window, twice a translation:
    // twenty thousand lines that would bury the figures.
    static const QtMessageHandler Previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
        if (!Text.contains(QLatin1String("does not support propagateSizeHints")))
            Previous(Type, Context, Text);
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
