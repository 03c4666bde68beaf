#include "TextReader.h"

#include "ImagePreparation.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <omp.h>

#include <stdexcept>

namespace {

// The resolution the prepared picture is declared to have: letters of TargetTextHeight pixels
// are then ordinary 10-point print, and Tesseract does not guess (and warn about) one itself.
constexpr int PreparedResolution = 300;

bool CancelRequested(void* Flag, int)
{
    return static_cast<const std::atomic<bool>*>(Flag)->load();
}

} // namespace

std::string ParagraphText(const std::string& Lines)
{
    const char* blanks = " \t\r\f\v";
    std::string text;
    bool paragraphEnded = false;
    std::size_t start = 0;
    while (start <= Lines.size()) {
        std::size_t end = Lines.find('\n', start);
        if (end == std::string::npos)
            end = Lines.size();
        const std::string line = Lines.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(blanks);
        if (first == std::string::npos) {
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

struct TTextReader::TEngine {
    tesseract::TessBaseAPI Api;
};

TTextReader::TTextReader(std::string TessdataFolder) : FTessdata(std::move(TessdataFolder)) {}

TTextReader::~TTextReader()
{
    if (FEngine)
        FEngine->Api.End();
}

std::string TTextReader::Read(const TPixelBuffer& Buffer, const std::string& Language,
                              const std::atomic<bool>* Cancel)
{
    const TPreparedImage prepared = PrepareForReading(Buffer);
    if (!prepared.HasText)
        return std::string();

    if (!FEngine || FLanguage != Language) {
        FLanguage.clear();
        if (!FEngine)
            FEngine = std::make_unique<TEngine>();
        if (FEngine->Api.Init(FTessdata.c_str(), Language.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
            throw std::runtime_error("Tesseract could not load the language " + Language + ".");
        // Screen text comes in short blocks and columns; let the engine find them.
        FEngine->Api.SetPageSegMode(tesseract::PSM_AUTO);
        FLanguage = Language;
    }
    tesseract::TessBaseAPI& api = FEngine->Api;
    const TGrayImage& image = prepared.Image;
    api.SetImage(image.Pixels.data(), image.Width, image.Height, 1, image.Width);
    api.SetSourceResolution(PreparedResolution);

    // Tesseract's recogniser runs its loops on as many OpenMP threads as there are cores, which
    // on a busy desktop wait on each other for longer than one thread would take; let the
    // runtime take fewer when the machine is loaded.
    omp_set_dynamic(1);

    tesseract::ETEXT_DESC monitor;
    if (Cancel) {
        monitor.cancel = &CancelRequested;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(Cancel);
    }
    std::string text;
    if (api.Recognize(&monitor) == 0) {
        std::unique_ptr<char[]> utf8(api.GetUTF8Text());
        if (utf8)
            text = utf8.get();
    }
    api.Clear();
    return ParagraphText(text);
}
