#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

// For a piece whose event handlers must run through its owner's one error guard: the owner sets
// the guard, the piece runs each handler with Run. Whatever still comes out (no guard set, or a
// guard that lets a failure through) is dropped with a line on standard error: nothing may
// cross into Qt's event delivery.
class TGuardHook
{
public:
    using TGuard = std::function<void(const std::function<void()>& Fn)>;
    void SetGuard(TGuard Guard) { FGuard = std::move(Guard); }

protected:
    void Run(const std::function<void()>& Fn) const
    {
        try {
            if (FGuard)
                FGuard(Fn);
            else
                Fn();
        } catch (const std::exception& Error) {
            std::fprintf(stderr, "Parlino: a handler failed: %s\n", Error.what());
        } catch (...) {
            std::fputs("Parlino: a handler failed\n", stderr);
        }
    }

private:
    TGuard FGuard;
};
