#pragma once

#include "GlobalKeyBindings.h"
#include "GlobalShortcuts.h"
#include "PreferencesWiring.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "StartupRegistration.h"
#include "frmPreferences.h"

#include <QAction>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// The Preferences window in a small owner made of the program's real pieces: its global keys
// (bound as the settings file says, on the X server the application runs on), the start-up
// registration, and commands named and keyed as the main window's. Every command run is
// recorded by its caption. For programs that link the app layer.
class TPreferencesOwner
{
public:
    TPreferencesOwner()
    {
        using T = TSettingsTable;
        const auto action = [this](const char* Caption, const char* Hint, const char* Key) {
            auto* a = new QAction(QString::fromUtf8(Caption), &Owner);
            a->setToolTip(QString::fromUtf8(Hint));
            if (*Key)
                a->setShortcut(QKeySequence::fromString(QString::fromUtf8(Key)));
            QObject::connect(a, &QAction::triggered, [this, Caption] { Triggered.push_back(Caption); });
            return a;
        };
        WindowActions = {action("&Clipboard", "Copy the result into clipboard.", "Ctrl+Alt+C"),
                         action("&Show", "Show Translate window.", "Ctrl+Alt+T")};
        StayOnTop = action("Stay On Top", "", "");
        StayOnTop->setCheckable(true);
        Keys = {
            {T::TranslateSelectionKey, T::DefaultTranslateSelectionKey, "translate-selection",
             action("Translate &Selection", "", "")},
            {T::TranslateScreenKey, T::DefaultTranslateScreenKey, "translate-screen",
             action("Translate Screen &Area...", "", "")},
            {T::SpeakSelectionKey, T::DefaultSpeakSelectionKey, "speak-selection", action("S&peak Selection", "", "")},
            {T::ReplaceSelectionKey, T::DefaultReplaceSelectionKey, "replace-selection",
             action("Replace Selection with Translation", "", "")},
        };
        Shortcuts = std::make_unique<TGlobalShortcuts>();
        BindGlobalKeys(*Shortcuts, TSettingsStore::Read(), Keys);
        Wiring = std::make_unique<TPreferencesWiring>(*Shortcuts, WindowActions, Keys, Startup, "/usr/bin/parlino",
                                                      StayOnTop);
        Wiring->OnApplied = [this](const TPreferencesChange& C, const std::string& Problems) {
            Applied.push_back(C.Changed);
            KeyProblems = Problems;
        };
        Wiring->OnClearHistory = [this] { ++HistoryCleared; };
        Form = std::make_unique<TfrmPreferences>(*Wiring);
    }

    QWidget Owner;
    std::vector<QAction*> WindowActions;
    QAction* StayOnTop = nullptr;
    std::vector<TGlobalKey> Keys;
    std::unique_ptr<TGlobalShortcuts> Shortcuts;
    TStartupRegistration Startup;
    std::unique_ptr<TPreferencesWiring> Wiring;
    std::unique_ptr<TfrmPreferences> Form;
    std::vector<std::string> Triggered;
    std::vector<std::vector<std::string>> Applied;
    std::string KeyProblems;
    int HistoryCleared = 0;
};
