/*
 * Serves the Preferences window over the global shortcuts, the window's actions, the startup
 * registration and the stay-on-top action. Key queries are answered from FKeys and the remaining
 * window actions. After OK, PreferencesApplied rebinds keys, sets logon start and stay-on-top,
 * then reports to OnApplied.
 */
#include "PreferencesWiring.h"

#include "GlobalShortcuts.h"
#include "StartupRegistration.h"

#include <QAction>
#include <QKeySequence>

#include <algorithm>

// Keeps only the window actions that no global key owns, so OwnKeys lists each global key once, in
// its own row.
TPreferencesWiring::TPreferencesWiring(TGlobalShortcuts& Shortcuts, std::vector<QAction*> WindowActions,
                                       std::vector<TGlobalKey> Keys, TStartupRegistration& Startup,
                                       std::string ProgramPath, QAction* StayOnTopAction)
    : FShortcuts(Shortcuts), FWindowActions(std::move(WindowActions)), FKeys(std::move(Keys)), FStartup(Startup),
      FProgramPath(std::move(ProgramPath)), FStayOnTop(StayOnTopAction)
{
    // The global keys' own actions carry their keys as shortcuts only to show them in the menus.
    FWindowActions.erase(std::remove_if(FWindowActions.begin(), FWindowActions.end(),
                                        [this](QAction* A) {
                                            // Matched by action pointer.
                                            return std::any_of(FKeys.begin(), FKeys.end(),
                                                               [A](const TGlobalKey& K) { return K.Action == A; });
                                        }),
                         FWindowActions.end());
}

std::vector<TOwnKey> TPreferencesWiring::OwnKeys() const
{
    return OwnKeysOf(FWindowActions, FKeys);
}

// The first key with a matching Setting wins; an unknown setting gets an empty command line.
std::string TPreferencesWiring::CommandToBind(const std::string& Setting) const
{
    for (const TGlobalKey& key : FKeys)
        if (Setting == key.Setting)
            return ::CommandToBind(key);
    return std::string();
}

bool TPreferencesWiring::KeyTaken(const std::string& Key) const
{
    // Key is parsed as portable text; any outcome of Try other than bdTaken counts as free.
    const QKeySequence key = QKeySequence::fromString(QString::fromStdString(Key), QKeySequence::PortableText);
    return FShortcuts.Try(key) == TGlobalShortcuts::bdTaken;
}

bool TPreferencesWiring::StaysOnTop() const
{
    // Without the action, the window is reported as not on top.
    return FStayOnTop && FStayOnTop->isChecked();
}

bool TPreferencesWiring::StartsWithLogon() const
{
    return FStartup.Entry().Exists();
}

void TPreferencesWiring::ClearHistory()
{
    if (OnClearHistory)
        OnClearHistory();
}

void TPreferencesWiring::PreferencesApplied(const TPreferencesChange& Change)
{
    // Keys are rebound first; their problems are passed on through OnApplied.
    const std::string problems = RebindGlobalKeys(FShortcuts, Change.Now, FKeys, Change.Changed);
    // Each optional is acted on only when set. The stay-on-top action is triggered only when its
    // check differs from the wanted value, as triggering a checkable action flips it.
    if (Change.StartWithLogon)
        FStartup.SetStartWithLogon(*Change.StartWithLogon, FProgramPath);
    // The command itself: its menu check, the window's style and the setting stay in step.
    if (Change.StayOnTop && FStayOnTop && FStayOnTop->isChecked() != *Change.StayOnTop)
        FStayOnTop->trigger();
    // OnApplied gets the problem text even when it is empty.
    if (OnApplied)
        OnApplied(Change, problems);
}
