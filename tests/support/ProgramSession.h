#pragma once

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// A desktop session of its own for the built program, in Dir: a private runtime folder ("run"),
// settings that ask no first-run question ("config"), an empty home ("home") and working
// directory ("work"). Env becomes the environment that names them, with no Wayland display; the
// caller adds the platform and the display.
inline void PrepareProgramSession(const TTempDir& Dir, QProcessEnvironment& Env)
{
    const QString root = QString::fromStdString(Dir.Path());
    for (const char* sub : {"run", "config/Halvark", "home", "work"})
        ASSERT_TRUE(QDir().mkpath(root + "/" + sub));
    QFile::setPermissions(root + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    WriteFileBytes(Dir.File("config/Halvark/Parlino.conf"), "[General]\nAskStartup=0\n");
    Env = QProcessEnvironment::systemEnvironment();
    Env.insert("XDG_RUNTIME_DIR", root + "/run");
    Env.insert("XDG_CONFIG_HOME", root + "/config");
    Env.insert("HOME", root + "/home");
    Env.remove("WAYLAND_DISPLAY");
}
