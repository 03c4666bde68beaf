#pragma once

#include "AreaPicker.h"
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
class TScreenAreaReader : public QObject
{
    Q_OBJECT

public:
    // Tessdata: the folder of Tesseract's language data.
    explicit TScreenAreaReader(std::string Tessdata, QObject* Parent = nullptr);
    ~TScreenAreaReader() override;

    // Freezes the screen and shows the overlay; the area picked is read in the language of
    // LanguageCode (an ISO 639 code). Nothing happens while an overlay is already up. An area
    // picked while another is read replaces it.
    void Start(const std::string& LanguageCode);

    // The overlay while it is up.
    TAreaPicker* Picker() const { return FPicker; }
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
    void ClosePicker();

    const std::string FTessdata;
    std::string FLanguageCode;
    TScreenCapture* FCapture = nullptr;
    QPointer<TAreaPicker> FPicker;
    std::unique_ptr<TReadingWorker> FWorker;
};
