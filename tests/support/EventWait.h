#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the GUI thread's events until Done() is true or TimeoutMs has passed; returns Done().
// Unlike QTest::qWaitFor, which sleeps between rounds, this handles events as they come and
// looks at Done() after each round, so that a worker handing over thousands of calls one by one
// is not slowed down to the sleeps.
inline bool RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer Clock;
    Clock.start();
    // Wakes the wait now and then when Done() turns true without an event of its own.
    QTimer Wake;
    Wake.start(5);
    while (!Done() && Clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Done();
}
