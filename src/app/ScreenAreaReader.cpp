/*
 * Drives a screen reading. Start waits SettleMs, captures the screen, shows the picker overlay on
 * the frozen picture and hands the picked area to the reading worker. Every callback from the
 * timer, the capture, the overlay and the worker goes through Run, so the owner's guard wraps it.
 * FCapturing covers the gap before the overlay appears, which makes a second Start return at once.
 * The worker is built at the first picked area and reused after that.
 */
#include "ScreenAreaReader.h"

#include "AreaPicker.h"
#include "QtDispatcher.h"
#include "QtGeometry.h"
#include "ScreenCapture.h"

#include <QGuiApplication>
#include <QTimer>

TScreenAreaReader::TScreenAreaReader(std::string Tessdata, QObject* Parent)
    : QObject(Parent), FTessdata(std::move(Tessdata)), FCapture(new TScreenCapture(this))
{
}

TScreenAreaReader::~TScreenAreaReader()
{
    delete FPicker;
}

bool TScreenAreaReader::Reading() const
{
    return FWorker && FWorker->Busy();
}

void TScreenAreaReader::Run(const std::function<void()>& Fn) const
{
    // With no guard set, the callback runs bare.
    if (FGuard)
        FGuard(Fn);
    else
        Fn();
}

void TScreenAreaReader::Start(const std::string& LanguageCode)
{
    if (Picking())
        return;
    FLanguageCode = LanguageCode;
    FCapturing = true;
    QTimer::singleShot(SettleMs, this, [this] {
        Run([this] {
            // Cleared before the capture, so after a refusal Picking() is false again.
            FCapturing = false;
            FCapture->Capture(
                [this](const QPixmap& Picture, QScreen* Screen) { Run([&] { ShowPicker(Picture, Screen); }); },
                [this] {
                    if (OnRefused)
                        Run(OnRefused);
                });
        });
    });
}

void TScreenAreaReader::ShowPicker(const QPixmap& Picture, QScreen* Screen)
{
    // A second picture that arrives while an overlay is up is ignored.
    if (FPicker)
        return;
    FPicker = new TAreaPicker(Picture, Screen);
    FPicker->OnCancelled = [this] {
        Run([this] {
            ClosePicker();
            if (OnCancelled)
                OnCancelled();
        });
    };
    FPicker->OnPicked = [this](const QImage& Area) { Run([&] { ReadArea(Area); }); };
    // A Wayland program may not place its window: it asks to cover the screen instead.
    if (OnWayland())
        FPicker->showFullScreen();
    else
        FPicker->show();
}

void TScreenAreaReader::ReadArea(const QImage& Area)
{
    ClosePicker();
    // Converted so that the pixel layout matches the Rgbx32 format passed to the worker.
    const QImage pixels = Area.convertToFormat(QImage::Format_RGBX8888);
    if (!FWorker) {
        FWorker = std::make_unique<TReadingWorker>(std::make_shared<TQtDispatcher>(), FTessdata);
        // OnDone is bound once, when the worker is created; later readings reuse it.
        FWorker->OnDone = [this](const TReadingResult& Result) {
            if (OnRead)
                Run([&] { OnRead(Result); });
        };
    }
    FWorker->Read({pixels.constBits(), pixels.width(), pixels.height(), static_cast<int>(pixels.bytesPerLine()),
                   TPixelFormat::Rgbx32},
                  FLanguageCode);
    if (OnReading)
        OnReading();
}

void TScreenAreaReader::ClosePicker()
{
    // The overlay is still in its own event handler: it goes once that has returned.
    if (FPicker)
        FPicker->deleteLater();
    // Reset at once, so Picking() turns false before the overlay is actually deleted.
    FPicker = nullptr;
}
