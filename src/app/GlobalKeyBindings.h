#pragma once

#include <string>
#include <vector>

#include "KeyRules.h"

class QAction;
class TAppSettings;
class TGlobalShortcuts;
class TSettings;

// One command with a key that works in every program of the desktop. Adding one is a row:
//   {"TranslateScreenKey", "Ctrl+Alt+O", "translate-screen", actTranslateScreen}
struct TGlobalKey
{
    const char* Setting;    // the setting that holds the key as Qt key-sequence text; empty text turns it off
    const char* DefaultKey; // the key while the setting is absent
    const char* Id;         // the key's name for the desktop portal
    QAction* Action;        // what the key runs
};

// The program's four global keys, each running its command.
std::vector<TGlobalKey> ProgramGlobalKeys(QAction* TranslateSelection, QAction* TranslateScreen,
                                          QAction* SpeakSelection, QAction* ReplaceSelection);

// Binds each key as the settings say and shows it beside its command in the menus. Returns
// one sentence per key that could not be had (taken by another program, or no key), naming the
// key; empty when every key is bound, turned off, or the desktop has no global keys at all.
std::string BindGlobalKeys(TGlobalShortcuts& Shortcuts, const TAppSettings& Settings,
                           const std::vector<TGlobalKey>& Keys);

// The same, with the keys of settings read once (TSettingsStore::Read): a key that could not be
// read is its default there, and the reading's own problem line names it.
std::string BindGlobalKeys(TGlobalShortcuts& Shortcuts, const TSettings& Settings, const std::vector<TGlobalKey>& Keys);

// After the Preferences window changed settings: each key of Keys named in Changed lets go of its
// old key and takes the one Settings now holds, at once. Returns the sentences of keys that could
// not be had, as BindGlobalKeys does.
std::string RebindGlobalKeys(TGlobalShortcuts& Shortcuts, const TSettings& Settings, const std::vector<TGlobalKey>& Keys,
                             const std::vector<std::string>& Changed);

// Parlino's own keys for the Preferences window's rules: each key of WindowActions (named by its
// hint, "Show Translate window") and the command of each global key (named by its caption,
// "Translate Selection").
std::vector<TOwnKey> OwnKeysOf(const std::vector<QAction*>& WindowActions, const std::vector<TGlobalKey>& Keys);

// The command line a desktop binds to Key's command where the desktop owns the keys
// ("parlino --translate-selection"); empty when the command has no option of its own.
std::string CommandToBind(const TGlobalKey& Key);
