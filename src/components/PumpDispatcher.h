#pragma once

#include "Dispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// A dispatcher whose "GUI thread" is whichever thread calls Pump: tests drive it by hand.
//
//   auto Dispatcher = std::make_shared<TPumpDispatcher>();
//   TMultiHttpGrabber Grabber(Dispatcher);
//   Grabber.Download(0);
//   ASSERT_TRUE(Dispatcher->PumpUntil([&] { return !Grabber.Working(); }, std::chrono::seconds(10)));
class TPumpDispatcher : public TDispatcher
{
public:
    bool RunAndWait(std::function<void()> Fn) override;
    void Post(std::function<void()> Fn) override;
    void Shutdown() override;

    // Runs everything queued now (and whatever that queues in turn); returns how many ran.
    int Pump();
    // Pumps until Done() is true or Timeout has passed, sleeping while nothing is queued.
    // Returns Done() as last seen.
    bool PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout);
    // Calls queued and not run yet.
    std::size_t Pending() const;
    // RunAndWait calls blocked right now, waiting for a Pump.
    std::size_t Waiting() const;
    // Waits (without pumping) until at least Count RunAndWait calls are blocked.
    bool WaitForWaiting(std::size_t Count, std::chrono::milliseconds Timeout);
    bool IsShutDown() const;

private:
    struct TCall
    {
        std::function<void()> Fn;
        bool Started = false;
        bool Finished = false;
        bool Dropped = false;
    };

    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<std::shared_ptr<TCall>> FQueue;
    bool FShutDown = false;
    std::size_t FWaiting = 0;
};
