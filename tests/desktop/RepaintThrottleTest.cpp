/*
 * Tests TRepaintThrottle, built from a paint callback and an interval in milliseconds. The first
 * Request paints at once. Requests within the interval gather into one timer-fired paint, and
 * Waiting reports while one is pending. Flush paints a pending change now, Cancel drops it, and
 * SetGuard wraps only the timer's paint.
 */
#include "RepaintThrottle.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

TEST(RepaintThrottle, PaintsTheFirstChangeAtOnceAndGathersTheRestOfTheInterval)
{
    int paints = 0;
    TRepaintThrottle throttle([&] { ++paints; }, 50);
    QElapsedTimer clock;
    clock.start();
    throttle.Request();
    EXPECT_EQ(paints, 1) << "the first word shows without delay";
    // 500 requests still leave one pending paint.
    for (int i = 0; i < 500; ++i)
        throttle.Request();
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(throttle.Waiting());

    ASSERT_TRUE(QTest::qWaitFor([&] { return paints == 2; }, 2000));
    // 45 ms rather than 50 leaves room for timer coarseness.
    EXPECT_GE(clock.elapsed(), 45) << "not before the interval has passed";
    EXPECT_FALSE(throttle.Waiting());
    // 120 ms is more than two intervals, enough for any stray paint to show.
    QTest::qWait(120);
    EXPECT_EQ(paints, 2) << "nothing more asked, nothing more painted";

    // After a quiet interval the next change paints at once again.
    throttle.Request();
    EXPECT_EQ(paints, 3);
}

TEST(RepaintThrottle, FlushPaintsAWaitingChangeNowAndCancelDropsIt)
{
    int paints = 0;
    TRepaintThrottle throttle([&] { ++paints; }, 50);
    throttle.Flush();
    EXPECT_EQ(paints, 0) << "nothing waits";
    // The first Request paints at once (1), the second waits, and Flush paints it (2).
    throttle.Request();
    throttle.Request();
    throttle.Flush();
    EXPECT_EQ(paints, 2);
    EXPECT_FALSE(throttle.Waiting());

    throttle.Request();
    ASSERT_TRUE(throttle.Waiting());
    throttle.Cancel();
    QTest::qWait(120);
    EXPECT_EQ(paints, 2);
}

TEST(RepaintThrottle, ALatePaintRunsThroughTheGuard)
{
    bool guarded = false;
    // The paint always throws.
    TRepaintThrottle throttle([] { throw std::runtime_error("paint"); }, 20);
    throttle.SetGuard([&](const std::function<void()>& Fn) {
        try {
            Fn();
        } catch (const std::exception&) {
            guarded = true;
        }
    });
    EXPECT_THROW(throttle.Request(), std::runtime_error) << "a paint at once fails in its caller's guard";
    // This Request falls inside the 20 ms interval, so its paint is fired by the timer and goes
    // through the guard.
    throttle.Request();
    EXPECT_TRUE(QTest::qWaitFor([&] { return guarded; }, 2000));
}
