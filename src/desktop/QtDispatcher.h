#pragma once

#include "Dispatcher.h"

#include <functional>
#include <memory>

class QObject;

// Hands calls of worker threads to the thread that created the dispatcher (the GUI thread),
// through its event loop. RunAndWait waits on a condition of its own rather than on a blocking
// queued call, so that Shutdown can release a waiting worker while the GUI thread is busy (for
// instance destroying the owner and joining that worker) instead of deadlocking.
//
// Create and destroy it on the GUI thread. Destroying it shuts it down and drops every queued
// call; the owner must have stopped its workers by then.
class TQtDispatcher : public TDispatcher
{
public:
    TQtDispatcher();
    ~TQtDispatcher() override;
    TQtDispatcher(const TQtDispatcher&) = delete;
    TQtDispatcher& operator=(const TQtDispatcher&) = delete;

    // On the GUI thread itself Fn runs at once. Nothing Fn throws leaves the dispatcher.
    bool RunAndWait(std::function<void()> Fn) override;
    void Post(std::function<void()> Fn) override;
    void Shutdown() override;

private:
    struct TState;
    struct TCall;

    std::shared_ptr<TState> FState;
    std::unique_ptr<QObject> FTarget;
};
