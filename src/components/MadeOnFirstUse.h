#pragma once

#include <functional>
#include <memory>
#include <utility>

// An object that its owner makes at the object's first use rather than with itself, through
// Make: a start that never uses it does not pay for what making it loads.
template <class T>
class TMadeOnFirstUse
{
public:
    explicit TMadeOnFirstUse(std::function<std::unique_ptr<T>()> Make) : FMake(std::move(Make)) {}

    T& operator*()
    {
        if (!FObject)
            FObject = FMake();
        return *FObject;
    }
    T* operator->() { return &**this; }

    // Whether the first use has come.
    bool Made() const { return FObject != nullptr; }

private:
    std::function<std::unique_ptr<T>()> FMake;
    std::unique_ptr<T> FObject;
};
