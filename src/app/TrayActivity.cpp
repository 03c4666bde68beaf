#include "TrayActivity.h"

#include "TrayIcon.h"

#include <utility>

namespace {

// The frames of the tray's picture list.
constexpr int StillFrame = 0;
constexpr int FailedFrame = 4;

} // namespace

TTrayActivity::TTrayActivity(TTrayIcon& Tray, std::function<std::size_t()> Running)
    : FTray(Tray), FRunning(std::move(Running))
{
}

void TTrayActivity::Show(TState State)
{
    FTray.SetIconIndex(State == Failed ? FailedFrame : StillFrame);
    FTray.SetAnimated(State == Busy);
}

void TTrayActivity::RequestDone(const TSentRequest&, bool Answered)
{
    const bool stopped = std::exchange(FStopped, false);
    // Another request still runs: the tray keeps turning for it.
    if (FRunning() > 0)
        return;
    Show(Answered || stopped ? Idle : Failed);
}
