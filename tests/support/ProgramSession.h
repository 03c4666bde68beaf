#pragma once

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

// A desktop session of its own for the built program, in Dir: a private runtime folder ("run"),
// settings that ask no first-run question ("config"), an empty home ("home") and working
// directory ("work"). Returns the environment that names them, with no Wayland display; the
// caller adds the platform and the display.
inline QProcessEnvironment PrepareProgramSession(const TTempDir& Dir)
{
    const QString root = QString::fromStdString(Dir.Path());
    for (const char* sub : {"run", "config/Halvark", "home", "work"})
        QDir().mkpath(root + "/" + sub);
    QFile::setPermissions(root + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    WriteFileBytes(Dir.File("config/Halvark/Parlino.conf"), "[General]\nAskStartup=0\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("HOME", root + "/home");
    env.remove("WAYLAND_DISPLAY");
    return env;
}
