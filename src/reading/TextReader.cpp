/*
 * Turns a picture into text to translate: TTextReader::Read prepares it, makes the engine and
 * loads the language when needed, recognises, and ParagraphText reflows Tesseract's lines.
 */
#include "TextReader.h"

#include "ImagePreparation.h"
#include "ReadingEngine.h"

#include <stdexcept>

namespace {

// The resolution the prepared picture is declared to have: letters of TargetTextHeight pixels
// are then ordinary 10-point print, and Tesseract does not guess (and warn about) one itself.
constexpr int PreparedResolution = 300;

} // namespace

std::string ParagraphText(const std::string& Lines)
{
    const char* blanks = " \t\r\f\v";
    std::string text;
    bool paragraphEnded = false;
    std::size_t start = 0;
    // The <= also takes the piece after a final newline, and start passes the end only after it.
    // Example: "a\nb\n\nc\n" gives "a b\nc".
    while (start <= Lines.size()) {
        std::size_t end = Lines.find('\n', start);
        if (end == std::string::npos)
            end = Lines.size();
        const std::string line = Lines.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(blanks);
        if (first == std::string::npos) {
            // Any number of blank lines counts as one paragraph break, and blank lines before the
            // first text add nothing.
            paragraphEnded = true;
        } else {
            if (!text.empty())
                text += paragraphEnded ? '\n' : ' ';
            text += line.substr(first, line.find_last_not_of(blanks) - first + 1);
            paragraphEnded = false;
        }
        start = end + 1;
    }
    return text;
}

TTextReader::TTextReader(std::string TessdataFolder) : FTessdata(std::move(TessdataFolder)) {}

TTextReader::~TTextReader() = default;

std::string TTextReader::Read(const TPixelBuffer& Buffer, const std::string& Language,
                              const std::atomic<bool>* Cancel)
{
    const TPreparedImage prepared = PrepareForReading(Buffer);
    // A picture with no text returns before the engine is made, so the plugin stays unopened.
    if (!prepared.HasText)
        return std::string();

    if (!FEngine || FLanguage != Language) {
        // Cleared first, so a failed load leaves no language recorded and the next reading tries
        // again.
        FLanguage.clear();
        if (!FEngine)
            FEngine = MakeReadingEngine();
        if (!FEngine->Load(FTessdata, Language))
            throw std::runtime_error("Tesseract could not load the language " + Language + ".");
        FLanguage = Language;
    }
    return ParagraphText(FEngine->Recognize(prepared.Image, PreparedResolution, Cancel));
}
