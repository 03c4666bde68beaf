#pragma once

#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QSettings>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// A real main window in a temporary working directory with temporary settings, so no test
// touches the user's files.
class TAppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As main() names the program; the placement memory's value names start with it.
        QCoreApplication::setApplicationName("Parlino");
        ConfigHome = std::make_unique<TTempDir>();
        setenv("XDG_CONFIG_HOME", ConfigHome->Path().c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(ConfigHome->Path()));
        Cwd = std::make_unique<TWorkingDir>(Work.Path());
    }

    void TearDown() override
    {
        Window.reset();
        Cwd.reset();
    }

    // Creates the window; the answers are given to the start-up questions.
    TfrmMain& Start()
    {
        Window = std::make_unique<TfrmMain>(&Dialogs);
        return *Window;
    }

    TTempDir Work;
    std::unique_ptr<TTempDir> ConfigHome;
    std::unique_ptr<TWorkingDir> Cwd;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMain> Window;
};
