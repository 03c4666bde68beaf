#pragma once

#include "PixelBuffer.h"

#include <atomic>
#include <memory>
#include <string>

// Tesseract as the reader uses it. The engine and Tesseract (with Leptonica and OpenMP) come with
// a plugin of this program's own (LazyLibrary.h), opened at the first reading: a start that
// reads nothing does not load them.
class TReadingEngine
{
public:
    virtual ~TReadingEngine() = default;

    // Loads the language (a Tesseract name, "eng") from the folder Tessdata; false when it cannot.
    virtual bool Load(const std::string& Tessdata, const std::string& Language) = 0;

    // The text of Image, declared to have Resolution dots per inch, as Tesseract gives it: lines
    // ended by "\n". Cancel, when given and set while reading, stops it early.
    virtual std::string Recognize(const TGrayImage& Image, int Resolution, const std::atomic<bool>* Cancel) = 0;
};

// What the plugin's one entry point is called; it returns a new engine, which the caller owns.
inline constexpr const char* ReadingEngineEntry = "ParlinoMakeReadingEngine";

// A new engine from the plugin, opened on the first call. Throws std::runtime_error with
// ReadingMissingText (ReadingTexts.h) when it cannot be opened.
std::unique_ptr<TReadingEngine> MakeReadingEngine();
