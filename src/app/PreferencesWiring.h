#pragma once

#include "GlobalKeyBindings.h"
#include "PreferencesHost.h"

#include <functional>
#include <string>
#include <vector>

class QAction;
class TGlobalShortcuts;
class TStartupRegistration;

// The Preferences window's host made of the program's own pieces: the global keys it binds, the
// main window's commands and the start-up registration. After OK it rebinds each changed global
// key at once (the old one released first), records the logon choice and runs Stay On Top when
// its check changed; the owner's OnApplied does the rest.
//
//   Wiring = std::make_unique<TPreferencesWiring>(*GlobalKeys, ActionList1, Keys, Startup, ProgramPath(), actStayOnTop);
//   Wiring->OnApplied = [this](const TPreferencesChange& C, const std::string& KeyProblems) { ... };
//   Preferences = new TfrmPreferences(*Wiring, this);
class TPreferencesWiring : public TPreferencesHost
{
public:
    TPreferencesWiring(TGlobalShortcuts& Shortcuts, std::vector<QAction*> WindowActions, std::vector<TGlobalKey> Keys,
                       TStartupRegistration& Startup, std::string ProgramPath, QAction* StayOnTopAction);

    // The "Clear History..." button.
    std::function<void()> OnClearHistory;
    // After the keys, the logon entry and stay-on-top are applied. KeyProblems holds a sentence
    // for each new key that could not be had (for the status line); empty when all were.
    std::function<void(const TPreferencesChange& Change, const std::string& KeyProblems)> OnApplied;

    std::vector<TOwnKey> OwnKeys() const override;
    std::string CommandToBind(const std::string& Setting) const override;
    bool KeyTaken(const std::string& Key) const override;
    bool StaysOnTop() const override;
    bool StartsWithLogon() const override;
    void ClearHistory() override;
    void PreferencesApplied(const TPreferencesChange& Change) override;

private:
    TGlobalShortcuts& FShortcuts;
    std::vector<QAction*> FWindowActions;
    std::vector<TGlobalKey> FKeys;
    TStartupRegistration& FStartup;
    std::string FProgramPath;
    QAction* FStayOnTop;
};
