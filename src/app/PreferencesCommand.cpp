/*
 * Opens the Preferences window. The first call builds the wiring from the main window's global-key
 * actions, action list, startup registration, program path and stay-on-top action, and then the
 * form on top of it. Later calls reuse both.
 */
#include "PreferencesCommand.h"

#include "GlobalKeyBindings.h"
#include "PreferencesWiring.h"
#include "QtText.h"
#include "frmMain.h"
#include "frmPreferences.h"

#include <QCoreApplication>
#include <QToolButton>

TPreferencesCommand::TPreferencesCommand(TfrmMain& Window, TGuardHook::TGuard Guard)
    : FWindow(Window), FGuard(std::move(Guard))
{
}

TPreferencesCommand::~TPreferencesCommand() = default;

void TPreferencesCommand::Open()
{
    if (!FForm) {
        TfrmMain& w = FWindow;
        std::vector<TGlobalKey> keys =
            ProgramGlobalKeys(w.actTranslateSelection, w.actTranslateScreen, w.actSpeakSelection, w.actReplaceSelection);
        FWiring = std::make_unique<TPreferencesWiring>(*w.GlobalKeys, w.ActionList1, std::move(keys), w.Startup,
                                                       ToBytes(QCoreApplication::applicationFilePath()), w.actStayOnTop);
        // Only the key problems reach the status line; the change itself is handled inside the
        // wiring.
        FWiring->OnApplied = [this](const TPreferencesChange&, const std::string& KeyProblems) {
            if (!KeyProblems.empty())
                FWindow.SetStatusText(KeyProblems);
        };
        // ClearHistory is read at click time, so a handler set after the first opening still
        // works.
        FWiring->OnClearHistory = [this] {
            if (ClearHistory)
                ClearHistory();
        };
        FForm = std::make_unique<TfrmPreferences>(*FWiring, &FWindow);
        FForm->SetGuard(FGuard);
    }
    // Re-evaluated at each opening, as ClearHistory may have been set or cleared since.
    FForm->btnClearHistory->setEnabled(static_cast<bool>(ClearHistory));
    FForm->ShowPreferences();
}
