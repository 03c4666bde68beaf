#include "WndProcHook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QEvent::Type ProbeEvent = static_cast<QEvent::Type>(QEvent::User + 17);

// A control whose own event handling leaves a trace and reports the probe event as handled.
class TProbeWidget : public QWidget
{
public:
    explicit TProbeWidget(std::vector<std::string>& Log) : FLog(Log) {}

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() != ProbeEvent)
            return QWidget::event(Event);
        FLog.push_back("own");
        return true;
    }

private:
    std::vector<std::string>& FLog;
};

// A handler object: logs its name and can be told to handle the event or to unregister
// handlers while the chain runs.
struct THandler
{
    std::vector<std::string>* Log = nullptr;
    std::string Name;
    bool Handles = false;
    TWndProcHook* Hook = nullptr;
    std::vector<std::pair<THandler*, THookOrder>> RemoveWhenCalled;
    bool SawResult = false;

    bool Handle(TWndMessage& Msg)
    {
        if (Msg.Event->type() != ProbeEvent)
            return false;
        Log->push_back(Name);
        SawResult = Msg.Result;
        for (auto [Other, Order] : RemoveWhenCalled)
            Hook->UnregisterHook(Msg.Control, Other->Method(), Order);
        return Handles;
    }

    TWndMethod Method() { return TWndMethod::Of<&THandler::Handle>(this); }
};

class WndProcHookTest : public ::testing::Test
{
protected:
    THandler& Make(const std::string& Name)
    {
        Handlers.push_back(std::make_unique<THandler>());
        THandler& H = *Handlers.back();
        H.Log = &Log;
        H.Name = Name;
        H.Hook = &Hook;
        return H;
    }

    std::vector<std::string> Send()
    {
        Log.clear();
        QEvent Event(ProbeEvent);
        QCoreApplication::sendEvent(&Control, &Event);
        return Log;
    }

    using TLog = std::vector<std::string>;

    std::vector<std::string> Log;
    TProbeWidget Control{Log};
    TWndProcHook Hook;
    std::vector<std::unique_ptr<THandler>> Handlers;
};

} // namespace

TEST_F(WndProcHookTest, RegistrationArguments)
{
    THandler& A = Make("a");
    // Nothing registered yet: unregistering fails even for a valid pair.
    EXPECT_FALSE(Hook.UnregisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg));
    EXPECT_FALSE(Hook.RegisterHook(nullptr, A.Method(), THookOrder::hoBeforeMsg));
    EXPECT_FALSE(Hook.RegisterHook(&Control, TWndMethod(), THookOrder::hoBeforeMsg));
    EXPECT_FALSE(Hook.IsHooked(&Control));

    ASSERT_TRUE(Hook.RegisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg));
    EXPECT_TRUE(Hook.IsHooked(&Control));
    EXPECT_FALSE(Hook.UnregisterHook(nullptr, A.Method(), THookOrder::hoBeforeMsg));
    EXPECT_FALSE(Hook.UnregisterHook(&Control, TWndMethod(), THookOrder::hoBeforeMsg));
    TProbeWidget Stranger(Log);
    EXPECT_FALSE(Hook.UnregisterHook(&Stranger, A.Method(), THookOrder::hoBeforeMsg));
    // A known control answers true even when the handler is not in that list.
    EXPECT_TRUE(Hook.UnregisterHook(&Control, A.Method(), THookOrder::hoAfterMsg));
    EXPECT_EQ(Send(), (TLog{"a", "own"}));
}

TEST_F(WndProcHookTest, BeforeHandlersThenTheControlThenAfterHandlers)
{
    THandler& B1 = Make("b1");
    THandler& B2 = Make("b2");
    THandler& A1 = Make("a1");
    THandler& A2 = Make("a2");
    Hook.RegisterHook(&Control, A1.Method(), THookOrder::hoAfterMsg);
    Hook.RegisterHook(&Control, B1.Method(), THookOrder::hoBeforeMsg);
    Hook.RegisterHook(&Control, A2.Method(), THookOrder::hoAfterMsg);
    Hook.RegisterHook(&Control, B2.Method(), THookOrder::hoBeforeMsg);

    EXPECT_EQ(Send(), (TLog{"b1", "b2", "own", "a1", "a2"}));
    EXPECT_FALSE(B1.SawResult);
    EXPECT_TRUE(A1.SawResult); // the control's own result

    // An after-handler that handles the message stops the after chain only.
    A1.Handles = true;
    EXPECT_EQ(Send(), (TLog{"b1", "b2", "own", "a1"}));

    // A before-handler that handles it stops everything, the control's own handling included.
    B1.Handles = true;
    EXPECT_EQ(Send(), (TLog{"b1"}));
}

TEST_F(WndProcHookTest, HandlersMayRemoveThemselvesOrOthersWhileTheChainRuns)
{
    THandler& First = Make("first");
    THandler& Second = Make("second");
    THandler& Third = Make("third");
    for (THandler* H : {&First, &Second, &Third})
        Hook.RegisterHook(&Control, H->Method(), THookOrder::hoBeforeMsg);

    // First removes itself: the rest of this walk goes on; the next event runs without it.
    First.RemoveWhenCalled = {{&First, THookOrder::hoBeforeMsg}};
    EXPECT_EQ(Send(), (TLog{"first", "second", "third", "own"}));
    EXPECT_EQ(Send(), (TLog{"second", "third", "own"}));

    // Second removes its successor, whom the walk has already taken: it is skipped.
    Second.RemoveWhenCalled = {{&Third, THookOrder::hoBeforeMsg}};
    EXPECT_EQ(Send(), (TLog{"second", "own"}));

    // Second removes itself as the last handler: the chain is unhooked and the control alone
    // handles events from then on.
    Second.RemoveWhenCalled = {{&Second, THookOrder::hoBeforeMsg}};
    EXPECT_EQ(Send(), (TLog{"second", "own"}));
    EXPECT_FALSE(Hook.IsHooked(&Control));
    EXPECT_EQ(Send(), (TLog{"own"}));

    // Registering again hooks it again.
    Hook.RegisterHook(&Control, Third.Method(), THookOrder::hoAfterMsg);
    EXPECT_EQ(Send(), (TLog{"own", "third"}));
}

TEST_F(WndProcHookTest, SameMethodOnTwoObjectsIsRemovedForOneOnly)
{
    THandler& A = Make("a");
    THandler& B = Make("b");
    Hook.RegisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg);
    Hook.RegisterHook(&Control, B.Method(), THookOrder::hoBeforeMsg);
    Hook.RegisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg);

    // The first matching entry goes; the duplicate at the tail stays.
    Hook.UnregisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg);
    EXPECT_EQ(Send(), (TLog{"b", "a", "own"}));
    Hook.UnregisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg);
    EXPECT_EQ(Send(), (TLog{"b", "own"}));
    // Tail kept right: a new entry still comes last.
    Hook.RegisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg);
    EXPECT_EQ(Send(), (TLog{"b", "a", "own"}));
}

TEST_F(WndProcHookTest, DestroyedControlIsForgotten)
{
    THandler& A = Make("a");
    std::vector<std::string> OtherLog;
    auto* Doomed = new TProbeWidget(OtherLog);
    ASSERT_TRUE(Hook.RegisterHook(Doomed, A.Method(), THookOrder::hoBeforeMsg));
    delete Doomed;
    EXPECT_FALSE(Hook.IsHooked(Doomed));
    EXPECT_FALSE(Hook.UnregisterHook(Doomed, A.Method(), THookOrder::hoBeforeMsg));

    // A new control, possibly at the same address, starts with no chain.
    TProbeWidget Fresh(OtherLog);
    EXPECT_FALSE(Hook.IsHooked(&Fresh));
}

TEST_F(WndProcHookTest, DestroyingTheServiceGivesTheControlsBack)
{
    THandler& A = Make("a");
    auto Own = std::make_unique<TWndProcHook>();
    Own->RegisterHook(&Control, A.Method(), THookOrder::hoBeforeMsg);
    EXPECT_EQ(Send(), (TLog{"a", "own"}));
    Own.reset();
    EXPECT_EQ(Send(), (TLog{"own"}));
}

TEST(SharedWndProcHookTest, FreeFunctionsUseTheSharedService)
{
    std::vector<std::string> Log;
    TProbeWidget Control(Log);
    THandler A;
    A.Log = &Log;
    A.Name = "a";
    A.Hook = &TWndProcHook::Shared();

    EXPECT_FALSE(RegisterWndProcHook(&Control, TWndMethod(), THookOrder::hoBeforeMsg));
    ASSERT_TRUE(RegisterWndProcHook(&Control, A.Method(), THookOrder::hoBeforeMsg));
    EXPECT_TRUE(TWndProcHook::Shared().IsHooked(&Control));
    QEvent Event(ProbeEvent);
    QCoreApplication::sendEvent(&Control, &Event);
    EXPECT_EQ(Log, (std::vector<std::string>{"a", "own"}));
    EXPECT_TRUE(UnregisterWndProcHook(&Control, A.Method(), THookOrder::hoBeforeMsg));
    EXPECT_FALSE(TWndProcHook::Shared().IsHooked(&Control));
}
