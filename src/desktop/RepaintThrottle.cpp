/*
 * Limits painting to once per interval. It keeps the time since the last paint and, for a paint
 * that has to wait, a single-shot timer.
 */
#include "RepaintThrottle.h"

#include <QTimer>

#include <utility>

TRepaintThrottle::TRepaintThrottle(std::function<void()> Paint, int Milliseconds)
    : FPaint(std::move(Paint)), FInterval(Milliseconds)
{
}

TRepaintThrottle::~TRepaintThrottle() = default;

void TRepaintThrottle::Request()
{
    // A paint that is already waiting will show this change too.
    if (Waiting())
        return;
    // Never having painted counts as a whole interval ago, so the first request paints at once.
    // With an interval of 50 and 20 ms since the last paint, the timer is set for 30 ms.
    const qint64 since = FSincePaint.isValid() ? FSincePaint.elapsed() : FInterval;
    if (since >= FInterval) {
        PaintNow();
        return;
    }
    if (!FTimer) {
        FTimer = std::make_unique<QTimer>();
        FTimer->setSingleShot(true);
        QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Run([this] { PaintNow(); }); });
    }
    FTimer->start(static_cast<int>(FInterval - since));
}

void TRepaintThrottle::Cancel()
{
    if (FTimer)
        FTimer->stop();
}

void TRepaintThrottle::Flush()
{
    if (Waiting())
        PaintNow();
}

bool TRepaintThrottle::Waiting() const
{
    return FTimer && FTimer->isActive();
}

void TRepaintThrottle::PaintNow()
{
    Cancel();
    FSincePaint.start();
    FPaint();
}
