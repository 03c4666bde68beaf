#pragma once

#include "Dispatcher.h"
#include "PixelBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TReadingResult {
    std::string Text;  // what was read; empty when the area holds no text
    std::string Hint;  // for the status line: the language read in place of the wanted one
    std::string Error; // the engine could not be loaded
};

// Reads screen areas on a thread of its own, so the GUI never waits for Tesseract. The thread and
// the engine start with the first request and stay. A request made while another is waiting or
// being read replaces it: the older one is stopped early and its result never reported.
class TReadingWorker
{
public:
    using TDoneEvent = std::function<void(const TReadingResult& Result)>;

    // Results reach OnDone through Dispatcher, on the thread that made the worker.
    TReadingWorker(std::shared_ptr<TDispatcher> Dispatcher, std::string TessdataFolder);
    // Stops the reading under way and waits for the thread; no result is reported afterwards.
    ~TReadingWorker();
    TReadingWorker(const TReadingWorker&) = delete;
    TReadingWorker& operator=(const TReadingWorker&) = delete;

    // Copies the picture and reads it in the language of LanguageCode (an ISO 639 code; English
    // when its data is missing, with a hint, or when the code is unknown).
    void Read(const TPixelBuffer& Buffer, const std::string& LanguageCode);

    // A request is waiting or being read whose result has not been reported yet.
    bool Busy() const;

    TDoneEvent OnDone;

private:
    struct TRequest {
        TGrayImage Image;
        std::string Language;
        std::string Hint;
        uint64_t Generation = 0;
    };

    void Run();
    void Report(uint64_t Generation, TReadingResult Result);

    std::shared_ptr<TDispatcher> FDispatcher;
    const std::string FTessdata;

    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::unique_ptr<TRequest> FPending;
    uint64_t FGeneration = 0; // of the latest request
    uint64_t FReported = 0;   // of the latest request whose result has been handed over
    bool FStopping = false;
    std::atomic<bool> FCancel{false};
    std::thread FThread;
};
