// The first use of a capability whose library is opened then, against a warm use in the same
// process: "first_use request" (the grabber over loopback, libcurl and its TLS stack),
// "first_use reading" (a screen area read with Tesseract), "first_use detection" (a sentence's
// language told by CLD2) or "first_use speaking" (a sentence until the voice speaks, through a
// private speech-dispatcher). Prints "first <ms> warm <ms>"; when a use fails, it says which and
// why on standard error and ends with 1, so that the table can tell a failed run's reason.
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

// One use, timed: Use returns empty text when it worked, otherwise why it did not.
struct TTimedUse
{
    double Ms = -1;
    std::string Failure;
};

TTimedUse Timed(const std::function<std::string()>& Use)
{
    const auto start = std::chrono::steady_clock::now();
    TTimedUse use;
    use.Failure = Use();
    if (use.Failure.empty())
        use.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return use;
}

int Report(const TTimedUse& First, const TTimedUse& Warm)
{
    if (!First.Failure.empty()) {
        std::fprintf(stderr, "the first use failed: %s\n", First.Failure.c_str());
        return 1;
    }
    if (!Warm.Failure.empty()) {
        std::fprintf(stderr, "the warm use failed: %s\n", Warm.Failure.c_str());
        return 1;
    }
    std::printf("first %.3f warm %.3f\n", First.Ms, Warm.Ms);
    return 0;
}

int Request()
{
    TLoopbackHttpServer server;
    server.SetResponse("/tr", TLoopbackResponse::Ok("<textarea name=q>Hallo</textarea>"));
    auto dispatcher = std::make_shared<TPumpDispatcher>();
    std::unique_ptr<TMultiHttpGrabber> grabber;
    bool done = false;
    std::string error;
    const auto request = [&]() -> std::string {
        // The window makes its grabber at its first request, as here.
        if (!grabber) {
            grabber = std::make_unique<TMultiHttpGrabber>(dispatcher);
            grabber->OutputMode = omStream;
            grabber->Url = server.Url("/tr");
            grabber->OnDoneStream = [&](TMultiHttpGrabber*, int32_t, std::string&, int32_t, const std::string&) {
                done = true;
            };
            grabber->OnError = [&](TMultiHttpGrabber*, int32_t, const std::string&, const std::string& Error) {
                error = Error.empty() ? "an error with no text" : Error;
                done = true;
            };
        }
        done = false;
        error.clear();
        grabber->Download(0);
        if (!dispatcher->PumpUntil([&] { return done; }, std::chrono::seconds(10)))
            return "no answer from the loopback server within 10 s";
        return error;
    };
    const TTimedUse first = Timed(request);
    return Report(first, Timed(request));
}

int Reading(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QImage image = DialogText();
    const TPixelBuffer buffer{image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()),
                              TPixelFormat::Rgbx32};
    TTextReader reader(TessdataFolder());
    const auto read = [&]() -> std::string {
        return reader.Read(buffer, "eng").empty() ? "Tesseract read no text in the dialog's picture" : "";
    };
    const TTimedUse first = Timed(read);
    return Report(first, Timed(read));
}

int Detection()
{
    TLanguageDetector detector;
    const std::string text = "¿Dónde está la estación de tren más cercana?";
    const auto detect = [&]() -> std::string {
        return detector.Detect(text, {"en", "es"}).Language ? "" : "CLD2 told no language of a Spanish sentence";
    };
    const TTimedUse first = Timed(detect);
    return Report(first, Timed(detect));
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
    const auto speak = [&]() -> std::string {
        const std::string said = speech.Toggle("Buenos días a todos.", "es");
        if (!said.empty())
            return "the speech command said \"" + said + "\"";
        if (!RunUntil([&] { return speech.Speaking(); }))
            return "the voice did not start speaking within 10 s";
        return "";
    };
    // A second command while the first sentence is still spoken would stop it instead.
    const auto silent = [&]() -> std::string {
        return RunUntil([&] { return !speech.Speaking(); }) ? "" : "the sentence was still being spoken after 10 s";
    };
    TTimedUse first = Timed(speak);
    if (first.Failure.empty())
        first.Failure = silent();
    TTimedUse warm;
    if (first.Failure.empty()) {
        warm = Timed(speak);
        if (warm.Failure.empty())
            warm.Failure = silent();
    }
    return Report(first, warm);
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
