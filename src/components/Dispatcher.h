#pragma once

#include <functional>

// How a worker thread reaches the GUI thread. The program supplies one built on the Qt event
// loop; tests supply one they pump themselves.
//
// A dispatcher serves one owner (a grabber, say): the owner shuts it down when it goes away, so
// that no call of a worker reaches the owner after that and no worker waits for ever.
class TDispatcher
{
public:
    virtual ~TDispatcher() = default;

    // Runs Fn on the GUI thread and returns true when it has run. Returns false, without
    // running it, when the dispatcher is shut down before Fn starts, also while this call is
    // already waiting.
    virtual bool RunAndWait(std::function<void()> Fn) = 0;

    // Queues Fn for the GUI thread and returns at once. A queued Fn that has not started when
    // the dispatcher is shut down never runs.
    virtual void Post(std::function<void()> Fn) = 0;

    // Called on the GUI thread. From now on nothing queued runs, waiting RunAndWait calls
    // return false, and later calls of RunAndWait return false at once. Cannot be undone.
    virtual void Shutdown() = 0;
};
