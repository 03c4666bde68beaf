/*
 * Runs functions queued by other threads on whichever thread calls Pump, all guarded by one lock
 * and one condition variable. RunAndWait blocks its caller until the call has run or Shutdown
 * dropped it; Post returns at once. After Shutdown nothing more is queued, and calls still queued
 * are discarded, their waiters released with false. FWaiting counts callers blocked in RunAndWait,
 * for Waiting and WaitForWaiting.
 */
#include "PumpDispatcher.h"

#include <algorithm>

bool TPumpDispatcher::RunAndWait(std::function<void()> Fn)
{
    auto Call = std::make_shared<TCall>();
    Call->Fn = std::move(Fn);
    std::unique_lock<std::mutex> Guard(FLock);
    if (FShutDown)
        return false;
    FQueue.push_back(Call);
    ++FWaiting;
    FChanged.notify_all();
    // Shutdown sets Dropped only on calls still queued; a call Pump has already taken is waited
    // for until Finished, so it returns true even after Shutdown.
    FChanged.wait(Guard, [&] { return Call->Finished || Call->Dropped; });
    --FWaiting;
    return Call->Finished;
}

void TPumpDispatcher::Post(std::function<void()> Fn)
{
    auto Call = std::make_shared<TCall>();
    Call->Fn = std::move(Fn);
    std::lock_guard<std::mutex> Guard(FLock);
    // Once shut down, the call is discarded without notice.
    if (FShutDown)
        return;
    FQueue.push_back(Call);
    FChanged.notify_all();
}

void TPumpDispatcher::Shutdown()
{
    std::lock_guard<std::mutex> Guard(FLock);
    FShutDown = true;
    for (auto& Call : FQueue)
        Call->Dropped = true;
    FQueue.clear();
    FChanged.notify_all();
}

int TPumpDispatcher::Pump()
{
    int Ran = 0;
    for (;;) {
        std::shared_ptr<TCall> Call;
        {
            std::lock_guard<std::mutex> Guard(FLock);
            if (FQueue.empty())
                return Ran;
            Call = FQueue.front();
            FQueue.pop_front();
            Call->Started = true;
        }
        // A throwing Fn still releases its waiting worker: the call counts as run.
        struct TFinish
        {
            TPumpDispatcher* Self;
            TCall* Call;
            ~TFinish()
            {
                std::lock_guard<std::mutex> Guard(Self->FLock);
                Call->Finished = true;
                Self->FChanged.notify_all();
            }
        } Finish{this, Call.get()};
        // Fn runs without the lock, so it may Post or RunAndWait itself; the loop keeps draining,
        // including calls queued meanwhile.
        Call->Fn();
        ++Ran;
    }
}

bool TPumpDispatcher::PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout)
{
    // Done() may turn true without anything being queued (a server count, say), so the wait is
    // cut into short slices instead of waiting for the queue alone.
    const auto Slice = std::chrono::milliseconds(5);
    auto Deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
        Pump();
        if (Done())
            return true;
        auto Now = std::chrono::steady_clock::now();
        if (Now >= Deadline)
            return false;
        std::unique_lock<std::mutex> Guard(FLock);
        // Wakes early when something is queued, else after at most 5 ms, never past Deadline: a 12
        // ms Timeout waits 5, 5, then 2 ms.
        FChanged.wait_until(Guard, std::min(Deadline, Now + Slice), [&] { return !FQueue.empty(); });
    }
}

std::size_t TPumpDispatcher::Pending() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FQueue.size();
}

std::size_t TPumpDispatcher::Waiting() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FWaiting;
}

bool TPumpDispatcher::WaitForWaiting(std::size_t Count, std::chrono::milliseconds Timeout)
{
    std::unique_lock<std::mutex> Guard(FLock);
    // False when fewer than Count callers are blocked once Timeout runs out.
    return FChanged.wait_for(Guard, Timeout, [&] { return FWaiting >= Count; });
}

bool TPumpDispatcher::IsShutDown() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FShutDown;
}
