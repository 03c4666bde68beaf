#pragma once

#include "LoopbackHttpServer.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "DesktopGestures.h"
#include "PopupPresenter.h"
#include "frmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>

#include <memory>

// The service entries of the translator menu, above the separator that starts its tail
// ("Add a service", "Remove ...").
inline QList<QAction*> ServiceEntries(const TfrmMain& Window)
{
    const QList<QAction*> actions = Window.popTranslators->actions();
    return actions.mid(0, actions.indexOf(Window.ServicesSeparator));
}

// A real main window in a temporary working directory with temporary settings, so no test
// touches the user's files.
class TAppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As main() names the program; the placement memory's value names start with it.
        QCoreApplication::setApplicationName("Parlino");
        // Commands that translate with the built-in services must not leave the machine.
        TLoopbackHttpServer::KeepRequestsOnLoopback();
        Settings = std::make_unique<TTempSettings>();
        // The window's tests are written for a desktop with a notification area, which the
        // offscreen platform lacks; a test of the desktop without one restores the real probe.
        RealTrayProbe = TfrmMain::TrayProbe;
        TfrmMain::TrayProbe = [] { return true; };
        Cwd = std::make_unique<TWorkingDir>(Work.Path());
    }

    void TearDown() override
    {
        Window.reset();
        TfrmMain::TrayProbe = RealTrayProbe;
        Cwd.reset();
        Settings.reset();
    }

    // Creates the window; the answers are given to the start-up questions.
    TfrmMain& Start()
    {
        Window = std::make_unique<TfrmMain>(&Dialogs);
        return *Window;
    }

    TTempDir Work;
    std::unique_ptr<TTempSettings> Settings;
    std::unique_ptr<TWorkingDir> Cwd;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMain> Window;
    std::function<bool()> RealTrayProbe;
};
