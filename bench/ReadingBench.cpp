// Reading a screen area with Tesseract once the engine is loaded: what the user waits for between
// releasing the mouse and the text going out.
#include "DialogText.h"
#include "ReadingLanguage.h"
#include "TextReader.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_ReadArea600x200Warm(benchmark::State& State)
{
    static const QImage image = DialogText();
    const TPixelBuffer buffer{image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()),
                              TPixelFormat::Rgbx32};
    TTextReader reader(TessdataFolder());
    // The engine loads at the first reading, which is not what is measured.
    if (reader.Read(buffer, "eng").empty()) {
        State.SkipWithError("nothing read");
        return;
    }
    for (auto _ : State)
        benchmark::DoNotOptimize(reader.Read(buffer, "eng"));
}
BENCHMARK(BM_ReadArea600x200Warm)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
