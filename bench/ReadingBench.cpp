// Reading a screen area with Tesseract once the engine is loaded: what the user waits for between
// releasing the mouse and the text going out.
#include "ReadingLanguage.h"
#include "TextReader.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// 600 x 200 pixels of dialog-like text: eight lines of 13-pixel letters, dark on light.
QImage DialogText()
{
    QImage image(600, 200, QImage::Format_RGBX8888);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    const char* lines[] = {
        "The settings could not be saved because the folder",
        "is not writable. Choose another folder or ask the",
        "administrator of this computer for the rights to",
        "write there, then try again.",
        "Your changes are kept until you close the window.",
        "Details: permission denied while writing the file",
        "preferences.conf in the configuration folder of",
        "the current user.",
    };
    int top = 6;
    for (const char* line : lines) {
        painter.drawText(QRect(10, top, 580, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(line));
        top += 24;
    }
    return image;
}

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
