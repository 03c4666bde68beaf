/*
 * Runs readings on one background thread that owns a TTextReader. Read turns the picture grey,
 * stores it as the only pending request and wakes the thread, which reads it and posts the result
 * through the dispatcher. Each Read raises a generation number that ties results to requests, so
 * only the newest result reaches OnDone. FLock guards the pending request, both generation numbers
 * and the stop flag; FCancel cuts Tesseract short.
 */
#include "ReadingWorker.h"

#include "ImagePreparation.h"
#include "ReadingLanguage.h"
#include "TextReader.h"

#include <exception>

TReadingWorker::TReadingWorker(std::shared_ptr<TDispatcher> Dispatcher, std::string TessdataFolder)
    : FDispatcher(std::move(Dispatcher)), FTessdata(std::move(TessdataFolder))
{
}

TReadingWorker::~TReadingWorker()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = true;
        // Cancelling lets a reading under way end early, so the join below does not wait for all
        // of it.
        FCancel = true;
    }
    FWake.notify_all();
    FDispatcher->Shutdown();
    if (FThread.joinable())
        FThread.join();
}

void TReadingWorker::Read(const TPixelBuffer& Buffer, const std::string& LanguageCode)
{
    auto request = std::make_unique<TRequest>();
    // The caller's picture may go as soon as this returns; the grey copy is a quarter of it.
    request->Image = ToGray(Buffer);
    const TReadingLanguage language = ChooseReadingLanguage(LanguageCode, FTessdata);
    request->Language = language.Name;
    request->Hint = language.Hint;
    {
        std::lock_guard<std::mutex> lock(FLock);
        request->Generation = ++FGeneration;
        FPending = std::move(request);
        // Set under the lock, so it reaches only the reading under way: Run clears it under the
        // same lock when it takes this new request.
        FCancel = true;
        if (!FThread.joinable())
            FThread = std::thread([this] { Run(); });
    }
    FWake.notify_all();
}

bool TReadingWorker::Busy() const
{
    std::lock_guard<std::mutex> lock(FLock);
    // Example: generation 3 against Reported 2 means busy; reporting request 3 makes them equal.
    return FReported != FGeneration;
}

void TReadingWorker::Run()
{
    TTextReader reader(FTessdata);
    for (;;) {
        std::unique_ptr<TRequest> request;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FWake.wait(lock, [this] { return FStopping || FPending; });
            if (FStopping)
                return;
            request = std::move(FPending);
            FCancel = false;
        }
        TReadingResult result;
        result.Hint = request->Hint;
        try {
            const TGrayImage& image = request->Image;
            result.Text = reader.Read({image.Pixels.data(), image.Width, image.Height, image.Width, TPixelFormat::Gray8},
                                      request->Language, &FCancel);
        } catch (const std::exception& error) {
            // A load failure is reported like a result, with Error set and Text empty.
            result.Error = error.what();
        }
        Report(request->Generation, std::move(result));
    }
}

void TReadingWorker::Report(uint64_t Generation, TReadingResult Result)
{
    FDispatcher->Post([this, Generation, Result = std::move(Result)] {
        {
            std::lock_guard<std::mutex> lock(FLock);
            // A newer request replaced this one while it was read or while this call waited.
            if (Generation != FGeneration)
                return;
            FReported = Generation;
        }
        if (OnDone)
            OnDone(Result);
    });
}
