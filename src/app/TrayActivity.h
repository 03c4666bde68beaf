#pragma once

#include "RequestListener.h"

#include <cstddef>
#include <functional>

class TTrayIcon;

// The tray icon's picture for what the program is doing: turning while any request (or a
// screen reading) runs, then still, on the failure picture when the last thing to end failed.
class TTrayActivity : public TRequestListener
{
public:
    enum TState { Idle, Busy, Failed };

    // Running tells how many requests are still to end.
    TTrayActivity(TTrayIcon& Tray, std::function<std::size_t()> Running);

    void Show(TState State);

    void RequestSending(const TSentRequest&) override { Show(Busy); }
    // A text the user stopped is no failure.
    void RequestStopped(const TSentRequest&, const std::string&) override { FStopped = true; }
    void RequestDone(const TSentRequest&, bool Answered) override;

private:
    bool FStopped = false;
    TTrayIcon& FTray;
    std::function<std::size_t()> FRunning;
};
