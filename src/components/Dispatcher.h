#pragma once

#include <functional>

// How a worker thread reaches the GUI thread. The program supplies one built on the Qt event
// loop; tests supply one they pump themselves.
class TDispatcher
{
public:
    virtual ~TDispatcher() = default;

    // Runs Fn on the GUI thread and returns when it has run. Returns false, without running it,
    // when the dispatcher has been shut down (the owner is going away).
    virtual bool RunAndWait(std::function<void()> Fn) = 0;

    // Queues Fn for the GUI thread and returns at once.
    virtual void Post(std::function<void()> Fn) = 0;
};
