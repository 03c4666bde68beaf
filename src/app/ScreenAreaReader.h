#pragma once

#include "AreaPicker.h"
#include "GuardHook.h"
#include "ReadingWorker.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QPixmap;
class QScreen;

class TScreenCapture;

// The screen gesture from start to text: freezes the screen under the pointer, lets the user
// pick an area on it, and reads that area on the reading thread. The reading engine is loaded
// at the first reading and kept while this object lives.
class TScreenAreaReader : public QObject, public TGuardHook
{
    Q_OBJECT

public:
    // Tessdata: the folder of Tesseract's language data.
    explicit TScreenAreaReader(std::string Tessdata, QObject* Parent = nullptr);
    ~TScreenAreaReader() override;

    // Every event of the overlay, the capture and the reading thread runs through the owner's
    // guard (SetGuard).

    // Freezes the screen and shows the overlay; the area picked is read in the language of
    // LanguageCode (an ISO 639 code). Nothing happens while an overlay is already coming or up.
    // An area picked while another is read replaces it.
    void Start(const std::string& LanguageCode);

    // How long the screen is left to settle before it is frozen: a menu that ran the command,
    // or a window hidden for the picking, is still being taken off the screen.
    static constexpr int SettleMs = 100;

    // The overlay while it is up.
    TAreaPicker* Picker() const { return FPicker; }
    // The screen is about to be frozen, or the overlay is up.
    bool Picking() const { return FCapturing || FPicker; }
    bool Reading() const;

    // An area was picked and its reading has begun.
    std::function<void()> OnReading;
    // The text of the latest area (empty when it holds none), or the engine's failure.
    std::function<void(const TReadingResult& Result)> OnRead;
    // The desktop gave no picture of the screen.
    std::function<void()> OnRefused;
    // The user ended the overlay without an area.
    std::function<void()> OnCancelled;

private:
    void ShowPicker(const QPixmap& Picture, QScreen* Screen);
    void ReadArea(const QImage& Area);
    void ClosePicker();

    const std::string FTessdata;
    std::string FLanguageCode;
    bool FCapturing = false;
    TScreenCapture* FCapture = nullptr;
    QPointer<TAreaPicker> FPicker;
    std::unique_ptr<TReadingWorker> FWorker;
};
