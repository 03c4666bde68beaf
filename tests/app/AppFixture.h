#pragma once

#include "LoopbackHttpServer.h"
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
        // Commands that translate with the built-in services must not leave the machine: every
        // address but the loopback goes to a proxy port where nothing listens.
        const std::string nowhere = "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort());
        setenv("http_proxy", nowhere.c_str(), 1);
        setenv("https_proxy", nowhere.c_str(), 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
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
