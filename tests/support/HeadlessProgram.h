#pragma once

#include "TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

// The built program run as a script runs it: no desktop at all, no way out of this machine, its
// runtime and config folders private, the folder "work" of a temporary folder its working folder.
// The test target names the program as PARLINO_PROGRAM.
class THeadlessProgram
{
public:
    static constexpr int TimeoutMs = 30000;

    struct TRun
    {
        int ExitCode = -1;
        std::string Out;
        std::string Err;
    };

    THeadlessProgram()
    {
        QDir().mkpath(QString::fromStdString(Dir.File("run")));
        QDir().mkpath(QString::fromStdString(Dir.File("work")));
        Env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy", "HTTP_PROXY",
                                 "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            Env.remove(name);
        Env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Dir.File("run")));
        Env.insert("XDG_CONFIG_HOME", QString::fromStdString(Dir.File("config")));
    }

    // Runs the program with Arguments, Input on its standard input, and waits for its end.
    TRun Run(const QStringList& Arguments, const QByteArray& Input = QByteArray()) const
    {
        QProcess p;
        p.setProcessEnvironment(Env);
        p.setWorkingDirectory(QString::fromStdString(Dir.File("work")));
        p.start(PARLINO_PROGRAM, Arguments);
        EXPECT_TRUE(p.waitForStarted(TimeoutMs));
        p.write(Input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(TimeoutMs)) << "the program keeps running";
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }

    TTempDir Dir;
    QProcessEnvironment Env;
};
