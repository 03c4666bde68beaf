// The reading plugin: Tesseract (with Leptonica and OpenMP) behind the reader's engine interface.
#include "ReadingEngine.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <omp.h>

namespace {

bool CancelRequested(void* Flag, int)
{
    return static_cast<const std::atomic<bool>*>(Flag)->load();
}

class TTesseractEngine : public TReadingEngine
{
public:
    ~TTesseractEngine() override { FApi.End(); }

    bool Load(const std::string& Tessdata, const std::string& Language) override
    {
        if (FApi.Init(Tessdata.c_str(), Language.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
            return false;
        // Screen text comes in short blocks and columns; let the engine find them.
        FApi.SetPageSegMode(tesseract::PSM_AUTO);
        return true;
    }

    std::string Recognize(const TGrayImage& Image, int Resolution, const std::atomic<bool>* Cancel) override
    {
        FApi.SetImage(Image.Pixels.data(), Image.Width, Image.Height, 1, Image.Width);
        FApi.SetSourceResolution(Resolution);

        // Tesseract's recogniser runs its loops on as many OpenMP threads as there are cores,
        // which on a busy desktop wait on each other for longer than one thread would take; let
        // the runtime take fewer when the machine is loaded.
        omp_set_dynamic(1);

        tesseract::ETEXT_DESC monitor;
        if (Cancel) {
            monitor.cancel = &CancelRequested;
            monitor.cancel_this = const_cast<std::atomic<bool>*>(Cancel);
        }
        std::string text;
        if (FApi.Recognize(&monitor) == 0) {
            std::unique_ptr<char[]> utf8(FApi.GetUTF8Text());
            if (utf8)
                text = utf8.get();
        }
        FApi.Clear();
        return text;
    }

private:
    tesseract::TessBaseAPI FApi;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TReadingEngine* ParlinoMakeReadingEngine()
{
    return new TTesseractEngine;
}
