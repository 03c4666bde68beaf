#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QEvent;
class QWidget;

// One event on its way to a hooked control. Result holds what the control's own event handling
// returned (false until it has run).
struct TWndMessage
{
    QWidget* Control = nullptr;
    QEvent* Event = nullptr;
    bool Result = false;
};

// A handler: a function and the object it works on, compared by both so that the same method
// can be hooked for several objects and removed for one of them.
class TWndMethod
{
public:
    using TCode = bool (*)(void* Object, TWndMessage& Msg);

    TWndMethod() = default;
    TWndMethod(TCode Code, void* Object) : FCode(Code), FObject(Object) {}

    // TWndMethod::Of<&TMyClass::Handler>(this) for a member `bool Handler(TWndMessage&)`.
    template <auto Method, class T>
    static TWndMethod Of(T* Object)
    {
        return TWndMethod(&Thunk<Method, T>, Object);
    }

    bool Assigned() const { return FCode != nullptr; }
    // Returns true when the handler has handled the message.
    bool operator()(TWndMessage& Msg) const { return FCode(FObject, Msg); }
    bool operator==(const TWndMethod& Other) const { return FCode == Other.FCode && FObject == Other.FObject; }
    bool operator!=(const TWndMethod& Other) const { return !(*this == Other); }

private:
    template <auto Method, class T>
    static bool Thunk(void* Object, TWndMessage& Msg)
    {
        return (static_cast<T*>(Object)->*Method)(Msg);
    }

    TCode FCode = nullptr;
    void* FObject = nullptr;
};

enum class THookOrder
{
    hoBeforeMsg, // before the control's own event handling; returning true skips it
    hoAfterMsg   // after it
};

class THookInfos;

// Chains handlers before and after a control's own event handling, over an event filter. One
// shared instance serves the program; further instances exist only for tests.
class TWndProcHook : public QObject
{
public:
    TWndProcHook();
    ~TWndProcHook() override;

    // Created on first use, destroyed when the application object goes.
    static TWndProcHook& Shared();

    bool RegisterHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order);
    bool UnregisterHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order);

    // Whether the dispatcher is installed on Control (it has at least one handler).
    bool IsHooked(const QWidget* Control) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::shared_ptr<THookInfos> Find(const QObject* Control) const;
    void ControlDestroyed(QObject* Control);

    std::vector<std::shared_ptr<THookInfos>> FHookInfos;
};

// Returns false, changing nothing, when Control is null or Handler is unassigned.
bool RegisterWndProcHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order);

// Removes the first entry equal to Handler. Returns false when Control is null, Handler is
// unassigned or nothing was ever registered; otherwise whether Control has a chain.
bool UnregisterWndProcHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order);
