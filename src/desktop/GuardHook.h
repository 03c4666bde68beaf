#pragma once

#include <functional>
#include <utility>

// For a piece whose event handlers must run through its owner's one error guard: the owner sets
// the guard, the piece runs each handler with Run (bare while no guard is set).
class TGuardHook
{
public:
    using TGuard = std::function<void(const std::function<void()>& Fn)>;
    void SetGuard(TGuard Guard) { FGuard = std::move(Guard); }

protected:
    void Run(const std::function<void()>& Fn) const
    {
        if (FGuard)
            FGuard(Fn);
        else
            Fn();
    }

private:
    TGuard FGuard;
};
