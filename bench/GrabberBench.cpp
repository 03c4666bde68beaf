// A large answer over loopback into a file, the way the window fetches one: every progress step
// goes to the GUI thread's event loop and the worker waits for it. The peer is the curl tool
// fetching the same address into a file in the same run; a third benchmark isolates the cost of
// one hand-over to the GUI thread.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LoopbackHttpServer.h"
#include "MultiHttpGrabber.h"
#include "QtDispatcher.h"

extern char** environ;

namespace
{

constexpr std::size_t BodySize = 2u << 20;
constexpr int HandOversPerRound = 2000;

struct TSetup
{
    TLoopbackHttpServer Server;
    std::filesystem::path Dir;
    std::string Url;

    TSetup()
    {
        std::string Body;
        Body.reserve(BodySize);
        for (std::size_t I = 0; Body.size() < BodySize; ++I)
            Body += "<p>line " + std::to_string(I) + " of the answer page</p>\n";
        Body.resize(BodySize);
        Server.SetResponse("/page", TLoopbackResponse::Ok(Body));
        Url = Server.Url("/page");
        Dir = std::filesystem::temp_directory_path() /
              ("parlino-bench-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(Dir);
    }
    ~TSetup()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Dir, Ignored);
    }
};

TSetup& Setup()
{
    static TSetup Instance;
    return Instance;
}

void BM_Grabber_ToFile(benchmark::State& State)
{
    TSetup& S = Setup();
    TMultiHttpGrabber Grabber(std::make_shared<TQtDispatcher>());
    Grabber.OutputMode = omFile;
    Grabber.FileName = (S.Dir / "grabbed.html").string();
    Grabber.Url = S.Url;
    QEventLoop Loop;
    int32_t Size = 0;
    int Steps = 0;
    Grabber.OnProgress = [&](TMultiHttpGrabber*, int32_t, int32_t, int32_t, const std::string&, bool&) {
        ++Steps;
    };
    Grabber.OnDoneFile = [&](TMultiHttpGrabber*, int32_t, const std::string&, int32_t FileSize,
                             const std::string&) { Size = FileSize; };
    Grabber.OnError = [&](TMultiHttpGrabber*, int32_t, const std::string&, const std::string&) {
        Size = -1;
    };
    for (auto _ : State)
    {
        Size = 0;
        Steps = 0;
        Grabber.Download(0);
        while (Grabber.Working())
            Loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (Size != static_cast<int32_t>(BodySize))
        State.SkipWithError("the body did not arrive whole");
    State.counters["progress_events"] = Steps;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(BodySize));
}

void BM_Curl_ToFile(benchmark::State& State)
{
    TSetup& S = Setup();
    const std::string Target = (S.Dir / "curled.html").string();
    for (auto _ : State)
    {
        const char* Argv[] = {"curl", "-s", "-o", Target.c_str(), S.Url.c_str(), nullptr};
        pid_t Child = 0;
        int Status = 0;
        if (posix_spawnp(&Child, "curl", nullptr, nullptr, const_cast<char**>(Argv), environ) != 0 ||
            waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        {
            State.SkipWithError("curl failed (is the curl tool installed?)");
            break;
        }
    }
    std::error_code Error;
    if (std::filesystem::file_size(Target, Error) != BodySize)
        State.SkipWithError("curl did not write the whole body");
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(BodySize));
}

// A worker hands empty calls to the GUI thread one after another and waits for each, as the
// grabber does for every progress step.
void BM_HandOver(benchmark::State& State)
{
    TQtDispatcher Dispatcher;
    QEventLoop Loop;
    for (auto _ : State)
    {
        std::atomic<bool> Done{false};
        std::thread Worker([&] {
            for (int I = 0; I < HandOversPerRound; ++I)
                Dispatcher.RunAndWait([] {});
            Done = true;
            Dispatcher.Post([] {});
        });
        while (!Done)
            Loop.processEvents(QEventLoop::WaitForMoreEvents);
        Worker.join();
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * HandOversPerRound);
}

BENCHMARK(BM_Grabber_ToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Curl_ToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandOver)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // curl, started from here, and the grabber must both go straight to the loopback server.
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
