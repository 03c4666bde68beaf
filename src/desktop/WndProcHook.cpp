#include "WndProcHook.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <exception>

// The chains of one control. Entries are shared so that a walk that has taken an entry's
// successor keeps it alive even when a handler removes it; a removed entry is marked and
// skipped, and keeps its own successor so that a walk standing on it can go on.
class THookInfos
{
public:
    struct TEntry
    {
        TWndMethod Handler;
        std::shared_ptr<TEntry> Next;
        bool Removed = false;
    };

    struct TList
    {
        std::shared_ptr<TEntry> Head;
        std::shared_ptr<TEntry> Tail;
    };

    explicit THookInfos(QWidget* Control) : FKey(Control), FControl(Control) {}

    const QObject* FKey;
    QPointer<QWidget> FControl;
    TList FLists[2];
    bool FHooked = false;

    TList& List(THookOrder Order) { return FLists[Order == THookOrder::hoBeforeMsg ? 0 : 1]; }

    void Append(THookOrder Order, const TWndMethod& Handler)
    {
        auto Entry = std::make_shared<TEntry>();
        Entry->Handler = Handler;
        TList& L = List(Order);
        if (L.Tail)
            L.Tail->Next = Entry;
        else
            L.Head = Entry;
        L.Tail = Entry;
    }

    void Remove(THookOrder Order, const TWndMethod& Handler)
    {
        TList& L = List(Order);
        std::shared_ptr<TEntry> Prev;
        for (auto Entry = L.Head; Entry; Prev = Entry, Entry = Entry->Next) {
            if (Entry->Handler != Handler)
                continue;
            if (Prev)
                Prev->Next = Entry->Next;
            else
                L.Head = Entry->Next;
            if (L.Tail == Entry)
                L.Tail = Prev;
            Entry->Removed = true;
            return;
        }
    }

    bool Empty() const { return !FLists[0].Head && !FLists[1].Head; }

    void Clear()
    {
        for (TList& L : FLists) {
            for (auto Entry = L.Head; Entry; Entry = Entry->Next)
                Entry->Removed = true;
            L.Head.reset();
            L.Tail.reset();
        }
    }

    // Runs the list from the head, stopping at the first handler that handles the message.
    bool Walk(THookOrder Order, TWndMessage& Msg)
    {
        auto Entry = List(Order).Head;
        while (Entry) {
            auto Next = Entry->Next;
            if (!Entry->Removed && Call(Entry->Handler, Msg))
                return true;
            Entry = Next;
        }
        return false;
    }

private:
    static bool Call(const TWndMethod& Handler, TWndMessage& Msg)
    {
        // The dispatcher runs inside Qt's event delivery, which an exception must not cross.
        try {
            return Handler(Msg);
        } catch (const std::exception& E) {
            qWarning("Event hook handler failed: %s", E.what());
        } catch (...) {
            qWarning("Event hook handler failed");
        }
        return false;
    }
};

namespace {

TWndProcHook* SharedHook = nullptr;

void DestroySharedHook()
{
    delete SharedHook;
    SharedHook = nullptr;
}

} // namespace

TWndProcHook::TWndProcHook() = default;

TWndProcHook::~TWndProcHook()
{
    for (auto& Infos : FHookInfos) {
        if (Infos->FHooked && Infos->FControl)
            Infos->FControl->removeEventFilter(this);
        Infos->FHooked = false;
        Infos->Clear();
    }
}

TWndProcHook& TWndProcHook::Shared()
{
    if (!SharedHook) {
        SharedHook = new TWndProcHook;
        qAddPostRoutine(&DestroySharedHook);
    }
    return *SharedHook;
}

std::shared_ptr<THookInfos> TWndProcHook::Find(const QObject* Control) const
{
    for (const auto& Infos : FHookInfos)
        if (Infos->FKey == Control)
            return Infos;
    return nullptr;
}

bool TWndProcHook::IsHooked(const QWidget* Control) const
{
    auto Infos = Find(Control);
    return Infos && Infos->FHooked;
}

bool TWndProcHook::RegisterHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order)
{
    if (!Control || !Handler.Assigned())
        return false;
    auto Infos = Find(Control);
    if (!Infos) {
        Infos = std::make_shared<THookInfos>(Control);
        FHookInfos.push_back(Infos);
        connect(Control, &QObject::destroyed, this, [this](QObject* Gone) { ControlDestroyed(Gone); });
    }
    Infos->Append(Order, Handler);
    if (!Infos->FHooked) {
        Control->installEventFilter(this);
        Infos->FHooked = true;
    }
    return true;
}

bool TWndProcHook::UnregisterHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order)
{
    if (!Control || !Handler.Assigned())
        return false;
    auto Infos = Find(Control);
    if (!Infos)
        return false;
    Infos->Remove(Order, Handler);
    if (Infos->Empty() && Infos->FHooked) {
        Control->removeEventFilter(this);
        Infos->FHooked = false;
    }
    return true;
}

void TWndProcHook::ControlDestroyed(QObject* Control)
{
    for (auto It = FHookInfos.begin(); It != FHookInfos.end(); ++It) {
        if ((*It)->FKey != Control)
            continue;
        (*It)->FHooked = false;
        (*It)->Clear();
        FHookInfos.erase(It);
        return;
    }
}

bool TWndProcHook::eventFilter(QObject* Watched, QEvent* Event)
{
    auto Infos = Find(Watched);
    if (!Infos || !Infos->FHooked || !Infos->FControl)
        return false;
    TWndMessage Msg;
    Msg.Control = Infos->FControl;
    Msg.Event = Event;
    if (Infos->Walk(THookOrder::hoBeforeMsg, Msg))
        return true;
    // Without after-handlers the control handles the event in Qt's usual way, other filters
    // included; otherwise it is handled here so that the after-handlers see its outcome.
    if (!Infos->List(THookOrder::hoAfterMsg).Head || !Infos->FControl)
        return false;
    QObject* Control = Infos->FControl;
    Msg.Result = Control->event(Event);
    Infos->Walk(THookOrder::hoAfterMsg, Msg);
    return true;
}

bool RegisterWndProcHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order)
{
    if (!Control || !Handler.Assigned())
        return false;
    return TWndProcHook::Shared().RegisterHook(Control, Handler, Order);
}

bool UnregisterWndProcHook(QWidget* Control, const TWndMethod& Handler, THookOrder Order)
{
    // Nothing registered yet: the shared service is not created just to say so.
    if (!SharedHook)
        return false;
    return SharedHook->UnregisterHook(Control, Handler, Order);
}
