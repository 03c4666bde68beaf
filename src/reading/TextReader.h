#pragma once

#include "PixelBuffer.h"

#include <atomic>
#include <memory>
#include <string>

class TReadingEngine;

// Text as Tesseract gives it, made into text to translate: the lines of one paragraph (a line
// wrapped on the screen) joined by one blank, paragraphs by "\n", blanks at the ends removed.
std::string ParagraphText(const std::string& Lines);

// Reads the text of a picture with Tesseract. The engine is loaded at the first reading and kept;
// it is loaded again only when another language is asked for. Not thread-safe: one thread uses
// one reader.
class TTextReader
{
public:
    // TessdataFolder: where the languages' .traineddata files lie.
    explicit TTextReader(std::string TessdataFolder);
    ~TTextReader();
    TTextReader(const TTextReader&) = delete;
    TTextReader& operator=(const TTextReader&) = delete;

    // The text of the picture as ParagraphText gives it; empty when the picture holds no text.
    // Language is a Tesseract name ("eng"). Cancel, when given and set
    // while reading, stops the reading early (the text then is whatever was read). Throws
    // std::runtime_error when the engine, or its data for Language, cannot be loaded.
    std::string Read(const TPixelBuffer& Buffer, const std::string& Language,
                     const std::atomic<bool>* Cancel = nullptr);

    // The language the engine is loaded with; empty before the first reading.
    const std::string& LoadedLanguage() const { return FLanguage; }

private:
    std::string FTessdata;
    std::string FLanguage;
    std::unique_ptr<TReadingEngine> FEngine;
};
