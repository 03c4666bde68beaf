#pragma once

#include "TempDir.h"

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Points every settings store of the program into a fresh folder for the lifetime of a test:
// QSettings' user scope and XDG_CONFIG_HOME (the autostart entry). The real user's settings are
// never touched.
class TTempSettings
{
public:
    TTempSettings()
    {
        if (const char* Old = std::getenv("XDG_CONFIG_HOME"))
            FOldConfigHome = Old;
        setenv("XDG_CONFIG_HOME", Dir.Path().c_str(), 1);
        const QString Path = QString::fromStdString(Dir.Path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path);
    }

    ~TTempSettings()
    {
        if (FOldConfigHome)
            setenv("XDG_CONFIG_HOME", FOldConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    TTempSettings(const TTempSettings&) = delete;
    TTempSettings& operator=(const TTempSettings&) = delete;

    // The file that QSettings(Organization, Application) uses.
    std::string SettingsFile(const std::string& Organization, const std::string& Application) const
    {
        return Dir.Path() + "/" + Organization + "/" + Application + ".conf";
    }

    // Writes that file as another program (or an older version) may have left it; returns its name.
    std::string WriteSettingsFile(const std::string& Organization, const std::string& Application,
                                  const std::string& Text) const
    {
        const std::string File = SettingsFile(Organization, Application);
        std::filesystem::create_directories(std::filesystem::path(File).parent_path());
        WriteFileBytes(File, Text);
        return File;
    }

    std::string AutostartFile() const { return Dir.Path() + "/autostart/parlino.desktop"; }

    TTempDir Dir;

private:
    std::optional<std::string> FOldConfigHome;
};
