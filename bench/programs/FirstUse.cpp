// The first use of a capability whose library is opened then, against a warm use in the same
// process: "first_use request" (the grabber over loopback, libcurl and its TLS stack),
// "first_use reading" (a screen area read with Tesseract), "first_use detection" (a sentence's
// language told by CLD2) or "first_use speaking" (a sentence until the voice speaks, through a
// private speech-dispatcher). Prints "first <ms> warm <ms>".
#include "DialogText.h"
#include "LanguageDetector.h"
#include "LoopbackHttpServer.h"
#include "MultiHttpGrabber.h"
#include "PumpDispatcher.h"
#include "ReadingLanguage.h"
#include "Speech.h"
#include "SpeechDaemon.h"
#include "TextReader.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

double Milliseconds(const std::function<bool()>& Use)
{
    const auto start = std::chrono::steady_clock::now();
    if (!Use())
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int Request()
{
    TLoopbackHttpServer server;
    server.SetResponse("/tr", TLoopbackResponse::Ok("<textarea name=q>Hallo</textarea>"));
    auto dispatcher = std::make_shared<TPumpDispatcher>();
    std::unique_ptr<TMultiHttpGrabber> grabber;
    bool done = false;
    const auto request = [&] {
        // The window makes its grabber at its first request, as here.
        if (!grabber) {
            grabber = std::make_unique<TMultiHttpGrabber>(dispatcher);
            grabber->OutputMode = omStream;
            grabber->Url = server.Url("/tr");
            grabber->OnDoneStream = [&](TMultiHttpGrabber*, int32_t, std::string&, int32_t, const std::string&) {
                done = true;
            };
        }
        done = false;
        grabber->Download(0);
        return dispatcher->PumpUntil([&] { return done; }, std::chrono::seconds(10));
    };
    const double first = Milliseconds(request);
    const double warm = Milliseconds(request);
    std::printf("first %.3f warm %.3f\n", first, warm);
    return first < 0 || warm < 0;
}

int Reading(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QImage image = DialogText();
    const TPixelBuffer buffer{image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()),
                              TPixelFormat::Rgbx32};
    TTextReader reader(TessdataFolder());
    const auto read = [&] { return !reader.Read(buffer, "eng").empty(); };
    const double first = Milliseconds(read);
    const double warm = Milliseconds(read);
    std::printf("first %.3f warm %.3f\n", first, warm);
    return first < 0 || warm < 0;
}

int Detection()
{
    TLanguageDetector detector;
    const std::string text = "¿Dónde está la estación de tren más cercana?";
    const auto detect = [&] { return detector.Detect(text, {"en", "es"}).Language != nullptr; };
    const double first = Milliseconds(detect);
    const double warm = Milliseconds(detect);
    std::printf("first %.3f warm %.3f\n", first, warm);
    return first < 0 || warm < 0;
}

// Runs the event loop until Done, for ten seconds at most.
bool RunUntil(const std::function<bool()>& Done)
{
    const QDeadlineTimer deadline(10000);
    while (!Done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return Done();
}

int Speaking(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TSpeechDaemon daemon;
    if (!daemon.Running()) {
        std::fprintf(stderr, "%s\n", daemon.Reason().c_str());
        return 1;
    }
    TSpeech speech;
    // Up to the voice speaking; its end is waited for outside the count.
    const auto speak = [&] {
        return speech.Toggle("Buenos días a todos.", "es").empty() && RunUntil([&] { return speech.Speaking(); });
    };
    const double first = Milliseconds(speak);
    RunUntil([&] { return !speech.Speaking(); });
    const double warm = Milliseconds(speak);
    RunUntil([&] { return !speech.Speaking(); });
    std::printf("first %.3f warm %.3f\n", first, warm);
    return first < 0 || warm < 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "request") == 0)
        return Request();
    if (argc > 1 && std::strcmp(argv[1], "reading") == 0)
        return Reading(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "detection") == 0)
        return Detection();
    if (argc > 1 && std::strcmp(argv[1], "speaking") == 0)
        return Speaking(argc, argv);
    std::fprintf(stderr, "usage: first_use request|reading|detection|speaking\n");
    return 2;
}
