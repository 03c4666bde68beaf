/*
 * Tests TQtDispatcher, which hands callables from worker threads to the GUI thread. Post queues a
 * call; RunAndWait blocks until the call has run and reports whether it ran; Shutdown stops both.
 * The test thread plays the GUI thread, so a worker's calls run only while the test pumps events
 * with ProcessUntil or processEvents. The cases cover order and thread, an immediate run on the
 * GUI thread, a waiting worker released without the event loop, calls that never run after
 * Shutdown or destruction, and a throwing call.
 */
#include "QtDispatcher.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace
{

// Runs the GUI thread's event loop until Done() or the time is up.
bool ProcessUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout = 10s)
{
    // Done is checked before each pass, so a condition that already holds returns true without
    // pumping. Each pass handles events for at most 5 ms; after the deadline the function returns
    // false.
    auto Deadline = std::chrono::steady_clock::now() + Timeout;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TEST(QtDispatcherTest, WorkerCallsRunOnTheGuiThreadInOrderAndRunAndWaitWaits)
{
    TQtDispatcher Dispatcher;
    std::vector<std::string> Order;
    std::vector<bool> OnGuiThread;
    QThread* Gui = QThread::currentThread();
    auto Note = [&](const std::string& Name) {
        Order.push_back(Name);
        OnGuiThread.push_back(QThread::currentThread() == Gui);
    };
    std::atomic<bool> Finished{false};
    bool Returned = false;
    bool SeenAfterReturn = false;
    // RunAndWait sits between two Posts, so the recorded order shows it keeping its place in the
    // same queue.
    std::thread Worker([&] {
        bool Effect = false;
        Dispatcher.Post([&] { Note("post 1"); });
        Returned = Dispatcher.RunAndWait([&] {
            Note("run");
            Effect = true;
        });
        // RunAndWait's effect is visible once it returns, so it waited for the call to finish.
        SeenAfterReturn = Effect;
        Dispatcher.Post([&] { Note("post 2"); });
        Finished = true;
    });
    // The worker's RunAndWait can finish only while the GUI loop runs, so the loop must be pumped
    // before join.
    ASSERT_TRUE(ProcessUntil([&] { return Finished.load(); }));
    Worker.join();
    // "post 2" may still be queued after the worker has finished, so the loop is pumped again
    // until all three calls have run.
    ASSERT_TRUE(ProcessUntil([&] { return Order.size() == 3; }));

    EXPECT_TRUE(Returned);
    EXPECT_TRUE(SeenAfterReturn);
    EXPECT_THAT(Order, ElementsAre("post 1", "run", "post 2"));
    EXPECT_THAT(OnGuiThread, ElementsAre(true, true, true));
}

TEST(QtDispatcherTest, RunAndWaitOnTheGuiThreadRunsAtOnce)
{
    TQtDispatcher Dispatcher;
    bool Ran = false;
    // Called from the GUI thread, RunAndWait runs the call at once with no pumping. After Shutdown
    // it returns false and runs nothing.
    EXPECT_TRUE(Dispatcher.RunAndWait([&] { Ran = true; }));
    EXPECT_TRUE(Ran);
    Dispatcher.Shutdown();
    Ran = false;
    EXPECT_FALSE(Dispatcher.RunAndWait([&] { Ran = true; }));
    EXPECT_FALSE(Ran);
}

TEST(QtDispatcherTest, ShutdownReleasesAWaitingWorkerWithoutTheEventLoop)
{
    auto Dispatcher = std::make_unique<TQtDispatcher>();
    std::atomic<bool> Ran{false};
    std::atomic<int> Result{-1};
    std::atomic<bool> Calling{false};
    std::thread Worker([&] {
        // The worker posts first and then blocks. The test waits for Calling plus 50 ms, so the
        // worker is most likely inside RunAndWait when Shutdown comes.
        Dispatcher->Post([&] { Ran = true; });
        Calling = true;
        Result = Dispatcher->RunAndWait([&] { Ran = true; }) ? 1 : 0;
    });
    while (!Calling)
        std::this_thread::yield();
    std::this_thread::sleep_for(50ms);

    // The GUI thread is busy here (as when it destroys the dispatcher's owner) and never runs its
    // event loop before the worker is joined: with a blocking queued call this would hang.
    Dispatcher->Shutdown();
    Worker.join();
    // 0 means RunAndWait returned false: it was released without running.
    EXPECT_EQ(Result, 0);
    EXPECT_FALSE(Dispatcher->RunAndWait([&] { Ran = true; }));

    // The queue is pumped only after destruction; neither the posted nor the waited call ran.
    Dispatcher.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Ran);
}

TEST(QtDispatcherTest, QueuedCallsNeverRunAfterShutdownOrDestruction)
{
    bool Ran = false;
    {
        TQtDispatcher Dispatcher;
        // The Post comes from another thread, so it is queued; Shutdown comes before any pumping,
        // and a Post after Shutdown is dropped as well.
        std::thread([&] { Dispatcher.Post([&] { Ran = true; }); }).join();
        Dispatcher.Shutdown();
        Dispatcher.Post([&] { Ran = true; });
        QCoreApplication::processEvents();
    }
    {
        // Here the dispatcher is destroyed with a call still queued, and the events are pumped
        // only afterwards.
        TQtDispatcher Dispatcher;
        std::thread([&] { Dispatcher.Post([&] { Ran = true; }); }).join();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(Ran);
}

TEST(QtDispatcherTest, AThrowingCallStaysInsideAndStillReleasesTheWorker)
{
    TQtDispatcher Dispatcher;
    std::atomic<bool> Finished{false};
    bool Returned = false;
    std::thread Worker([&] {
        // The exception does not reach the worker, which is still released, and RunAndWait reports
        // the call as run.
        Returned = Dispatcher.RunAndWait([] { throw std::runtime_error("handler failure"); });
        Finished = true;
    });
    ASSERT_TRUE(ProcessUntil([&] { return Finished.load(); }));
    Worker.join();
    EXPECT_TRUE(Returned);
}

} // namespace
