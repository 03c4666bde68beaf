#pragma once

#include "GuardHook.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class QTimer;

// Paints text that grows piece by piece at most once per interval: a language model may send
// thousands of small pieces, and painting each would cost more than the answer is worth. The
// first request after a quiet interval paints at once, so the first word shows without delay;
// later ones within the interval are painted together when it has passed. Its timer is made at
// the first request that has to wait.
class TRepaintThrottle : public TGuardHook
{
public:
    static constexpr int DefaultInterval = 50;

    explicit TRepaintThrottle(std::function<void()> Paint, int Milliseconds = DefaultInterval);
    ~TRepaintThrottle();
    TRepaintThrottle(const TRepaintThrottle&) = delete;
    TRepaintThrottle& operator=(const TRepaintThrottle&) = delete;

    // Something changed: paints now, or at the end of the interval.
    void Request();
    // Drops a waiting paint (the final text is shown another way).
    void Cancel();
    // Paints a waiting change now.
    void Flush();
    bool Waiting() const;

private:
    void PaintNow();

    std::function<void()> FPaint;
    int FInterval;
    QElapsedTimer FSincePaint;
    std::unique_ptr<QTimer> FTimer;
};
