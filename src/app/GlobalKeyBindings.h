#pragma once

#include <string>
#include <vector>

class QAction;
class TAppSettings;
class TGlobalShortcuts;

// One command with a key that works in every program of the desktop. Adding one is a row:
//   {"TranslateScreenKey", "Ctrl+Alt+O", "translate-screen", actTranslateScreen}
struct TGlobalKey
{
    const char* Setting;    // the setting that holds the key as Qt key-sequence text; empty text turns it off
    const char* DefaultKey; // the key while the setting is absent
    const char* Id;         // the key's name for the desktop portal
    QAction* Action;        // what the key runs
};

// Binds each key as the settings say and shows it beside its command in the menus. Returns
// one sentence per key that could not be had (taken by another program, or no key), naming the
// key; empty when every key is bound, turned off, or the desktop has no global keys at all.
std::string BindGlobalKeys(TGlobalShortcuts& Shortcuts, const TAppSettings& Settings,
                           const std::vector<TGlobalKey>& Keys);
