// A language model's answer streaming from the loopback stand-in into the real window and its
// pop-up: what 2,000 small pieces of a long answer cost the window against painting the whole
// text once, and how soon a streamed word shows in the pop-up after the stand-in sent it.
// Run as bench_StreamedAnswerBench.
#include <benchmark/benchmark.h>

#include "EventWait.h"
#include "JsonAnswer.h"
#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "PopupPresenter.h"
#include "ProgressTexts.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "TranslationRequests.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

constexpr int Chunks = 2000;

// A real main window in a temporary working directory, with temporary settings, serving a
// language model's service on the loopback stand-in.
struct TWindowOnModel
{
    TWindowOnModel()
    {
        WriteFileBytes(Work.File("config.xml"), ModelLoopConfig(Server.Url("/api/chat")));
        Window = std::make_unique<TfrmMain>(&Dialogs);
        Window->show();
        QCoreApplication::processEvents();
    }

    TTempSettings Settings;
    TTempDir Work;
    TWorkingDir Cwd{Work.Path()};
    TLoopbackHttpServer Server;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMain> Window;
};

// The content of piece I of the long answer: a few words, as a model sends them.
std::string ChunkText(int I)
{
    return "palabra " + std::to_string(I) + " y otra mas, ";
}

std::string LongAnswer()
{
    std::string Text;
    for (int I = 0; I < Chunks; ++I)
        Text += ChunkText(I);
    return Text;
}

// The GUI thread's time (the benchmark's own CPU clock) for a whole streamed answer of 2,000
// pieces sent back to back, from the Translate command until the window says it is done. The
// pane's repaints are counted: without the throttle there would be one for nearly every piece.
void BM_StreamedAnswerThroughTheWindow(benchmark::State& State)
{
    TWindowOnModel App;
    std::vector<std::string> Pieces;
    for (int I = 0; I < Chunks; ++I)
        Pieces.push_back(ModelLine(ChunkText(I)));
    Pieces.push_back(ModelLine("", true));
    App.Server.SetResponse("/api/chat", TLoopbackResponse::Streamed(Pieces, 0ms, "application/x-ndjson"));
    int Paints = 0;
    QObject::connect(App.Window->DefaultWWW, &QTextBrowser::textChanged, [&] { ++Paints; });
    const std::string Whole = LongAnswer();
    bool Ended = true;
    int Runs = 0;
    for (auto _ : State) {
        App.Window->memText->setPlainText("Hello friend " + QString::number(Runs++));
        App.Window->actTranslate->trigger();
        Ended = RunEventsUntil([&] { return App.Window->Requests.Running() == 0; }, 60000) && Ended;
        App.Server.ClearRequests();
    }
    if (!Ended || App.Window->StatusText() != DoneText
        || App.Window->Requests.FResultText.value_or("") != Whole)
        State.SkipWithError("the answer did not end whole");
    State.counters["paints_per_answer"] = static_cast<double>(Paints) / Runs;
    State.SetItemsProcessed(State.iterations() * Chunks);
}
BENCHMARK(BM_StreamedAnswerThroughTheWindow)->Unit(benchmark::kMillisecond);

// The peer: the same whole text painted once into the same pane, and the pane repainted.
void BM_WholeAnswerPaintedOnce(benchmark::State& State)
{
    TWindowOnModel App;
    const QString Html = QString::fromStdString(PlainTextToHtml(LongAnswer()));
    for (auto _ : State) {
        App.Window->DefaultWWW->clear();
        App.Window->DefaultWWW->setHtml(Html);
        App.Window->DefaultWWW->viewport()->repaint();
    }
}
BENCHMARK(BM_WholeAnswerPaintedOnce)->Unit(benchmark::kMillisecond);

// From the stand-in sending a word to the pop-up showing it, in milliseconds: the words come
// further apart than the repaint interval, as a model on a CPU sends them, so each should be
// painted at once. The iteration's time is the median over the words; the worst is a counter.
void BM_StreamedWordToPopup(benchmark::State& State)
{
    constexpr int Words = 20;
    TWindowOnModel App;
    App.Window->actHide->trigger();
    std::vector<std::string> Contents;
    std::vector<std::string> Pieces;
    for (int I = 0; I < Words; ++I) {
        Contents.push_back((I ? " palabra" : "palabra") + std::to_string(I));
        Pieces.push_back(ModelLine(Contents.back()));
    }
    App.Server.SetResponse("/api/chat", TLoopbackResponse::Streamed(Pieces, 100ms, "application/x-ndjson",
                                                                    TLoopbackAction::StallMidBody));
    TPopupPresenter& Presenter = *App.Window->Presenter;
    struct TShown
    {
        std::chrono::steady_clock::time_point At;
        std::size_t Size;
    };
    std::vector<TShown> Shown;
    std::vector<double> Latencies;
    bool Failed = false;
    int Runs = 0;
    for (auto _ : State) {
        Shown.clear();
        Presenter.Translate("Hello friend " + std::to_string(Runs++), TDirectionChoice{});
        QObject::connect(Presenter.Popup->memTranslation, &QPlainTextEdit::textChanged, &*Presenter.Popup,
                         [&] {
                             Shown.push_back({std::chrono::steady_clock::now(),
                                              static_cast<std::size_t>(Presenter.Popup->memTranslation->toPlainText().toUtf8().size())});
                         });
        std::size_t Expected = 0;
        for (const std::string& C : Contents)
            Expected += C.size();
        Failed |= !RunEventsUntil([&] { return !Shown.empty() && Shown.back().Size >= Expected; }, 30000);
        // Stops the held stream, as Esc does.
        App.Window->Requests.StopStreams(TRequestOrigin::Popup);
        RunEventsUntil([&] { return App.Window->Requests.Running() == 0; }, 10000);
        const auto Sent = App.Server.PieceSendTimes();
        if (Sent.size() < Contents.size()) {
            Failed = true;
            break;
        }
        Latencies.clear();
        std::size_t Size = 0;
        for (std::size_t I = 0; I < Contents.size(); ++I) {
            Size += Contents[I].size();
            const auto First = std::find_if(Shown.begin(), Shown.end(), [&](const TShown& S) { return S.Size >= Size; });
            if (First == Shown.end()) {
                Failed = true;
                break;
            }
            Latencies.push_back(std::chrono::duration<double>(First->At - Sent[I]).count());
        }
        if (Latencies.empty())
            break;
        std::sort(Latencies.begin(), Latencies.end());
        State.SetIterationTime(Latencies[Latencies.size() / 2]);
        App.Server.ClearRequests();
    }
    if (Failed || Latencies.empty())
        State.SkipWithError("the pop-up did not show every word");
    else
        State.counters["worst_ms"] = Latencies.back() * 1000;
}
BENCHMARK(BM_StreamedWordToPopup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName("Parlino");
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
