/*
 * Runs calls from worker threads on the thread that owns FTarget, by queuing lambdas to it. One
 * shared TState, kept alive by every queued lambda too, holds the ShutDown flag, its mutex and a
 * condition variable. RunAndWait adds a TCall for each call and sleeps until that call has
 * finished, or until shutdown came before the call started. Each queued lambda checks ShutDown
 * first.
 */
#include "QtDispatcher.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <condition_variable>
#include <exception>
#include <mutex>

struct TQtDispatcher::TState
{
    std::mutex Lock;
    std::condition_variable Changed;
    bool ShutDown = false;
};

struct TQtDispatcher::TCall
{
    std::function<void()> Fn;
    bool Started = false;
    bool Finished = false;
};

namespace
{

// No exception may cross into Qt's event dispatch.
void RunGuarded(const std::function<void()>& Fn)
{
    try {
        Fn();
    } catch (const std::exception& E) {
        qWarning("Dispatched call failed: %s", E.what());
    } catch (...) {
        qWarning("Dispatched call failed");
    }
}

} // namespace

TQtDispatcher::TQtDispatcher() : FState(std::make_shared<TState>()), FTarget(std::make_unique<QObject>()) {}

TQtDispatcher::~TQtDispatcher()
{
    Shutdown();
    // Deleting the target discards every call still queued for it.
    FTarget.reset();
}

bool TQtDispatcher::RunAndWait(std::function<void()> Fn)
{
    // On the owning thread the call runs inline. Queuing it and waiting would block the very event
    // loop that has to run it.
    if (QThread::currentThread() == FTarget->thread()) {
        {
            std::lock_guard<std::mutex> Guard(FState->Lock);
            if (FState->ShutDown)
                return false;
        }
        RunGuarded(Fn);
        return true;
    }

    auto Call = std::make_shared<TCall>();
    Call->Fn = std::move(Fn);
    // The lambdas hold their own copy of the state, so the mutex and flag outlive the dispatcher
    // for calls still queued.
    std::shared_ptr<TState> State = FState;
    std::unique_lock<std::mutex> Guard(State->Lock);
    if (State->ShutDown)
        return false;
    // Queued under the lock: once Shutdown has taken it, no call reaches the target any more,
    // so the target can be deleted right after.
    QMetaObject::invokeMethod(
        FTarget.get(),
        [State, Call] {
            {
                std::lock_guard<std::mutex> Inner(State->Lock);
                if (State->ShutDown)
                    return;
                Call->Started = true;
            }
            RunGuarded(Call->Fn);
            {
                std::lock_guard<std::mutex> Inner(State->Lock);
                Call->Finished = true;
            }
            // Notified after the lock is released, waking the worker waiting for this call.
            State->Changed.notify_all();
        },
        Qt::QueuedConnection);
    // Shutdown after the call has started does not end the wait: the worker keeps waiting for Fn
    // to finish.
    State->Changed.wait(Guard, [&] { return Call->Finished || (State->ShutDown && !Call->Started); });
    // True only when Fn actually ran to its end.
    return Call->Finished;
}

void TQtDispatcher::Post(std::function<void()> Fn)
{
    std::shared_ptr<TState> State = FState;
    std::lock_guard<std::mutex> Guard(State->Lock);
    if (State->ShutDown)
        return;
    QMetaObject::invokeMethod(
        FTarget.get(),
        [State, Fn = std::move(Fn)] {
            {
                std::lock_guard<std::mutex> Inner(State->Lock);
                if (State->ShutDown)
                    return;
            }
            RunGuarded(Fn);
        },
        Qt::QueuedConnection);
}

void TQtDispatcher::Shutdown()
{
    {
        std::lock_guard<std::mutex> Guard(FState->Lock);
        FState->ShutDown = true;
    }
    FState->Changed.notify_all();
}
