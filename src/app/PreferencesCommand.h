#pragma once

#include "GuardHook.h"

#include <functional>
#include <memory>

class TfrmMain;
class TfrmPreferences;
class TPreferencesWiring;

// The main window's Preferences command. The window and its wiring are made at the first opening,
// as most runs never open it, and kept for the next. A new key that could not be had is said in
// the main window's status line, as at start; where results go and the user's language need no
// telling, as every gesture reads them afresh.
class TPreferencesCommand
{
public:
    TPreferencesCommand(TfrmMain& Window, TGuardHook::TGuard Guard);
    ~TPreferencesCommand();

    // "Clear History..."; while it is empty the button is off rather than doing nothing.
    std::function<void()> ClearHistory;

    void Open();
    // Null until the first opening.
    TfrmPreferences* Form() const { return FForm.get(); }

private:
    TfrmMain& FWindow;
    TGuardHook::TGuard FGuard;
    std::unique_ptr<TPreferencesWiring> FWiring;
    // After the wiring: goes first, so that nothing it still does reaches a wiring gone.
    std::unique_ptr<TfrmPreferences> FForm;
};
