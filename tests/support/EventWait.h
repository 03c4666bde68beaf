#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the GUI thread's event loop until Done() is true or TimeoutMs has passed; returns Done().
// Unlike QTest::qWaitFor, which sleeps between rounds, the loop handles events as they come, so
// that a worker handing over thousands of calls one by one is not slowed down to the sleeps.
inline bool RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer Clock;
    Clock.start();
    QEventLoop Loop;
    QTimer Check;
    Check.setInterval(5);
    QObject::connect(&Check, &QTimer::timeout, &Loop, [&] {
        if (Done() || Clock.elapsed() >= TimeoutMs)
            Loop.quit();
    });
    Check.start();
    if (!Done())
        Loop.exec();
    return Done();
}
