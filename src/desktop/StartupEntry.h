#pragma once

#include <string>

// Starting with the user's logon, as an XDG autostart entry: the file
// $XDG_CONFIG_HOME/autostart/parlino.desktop (~/.config when the variable is unset). The entry is
// present when the file exists.
class TStartupEntry
{
public:
    static std::string FileName();

    bool Exists() const;

    // The option the entry starts the program with: it works in its own folder under the user's
    // data folder, not in the home folder that the session starts it in.
    static constexpr const char* OwnFolderOption = "--own-folder";

    // Creates or replaces the entry so that it starts ProgramPath (a full path). Throws
    // std::runtime_error when the file cannot be written.
    void Write(const std::string& ProgramPath);

    // Deletes the entry; a missing entry is no error. Throws std::runtime_error when an existing
    // entry cannot be deleted.
    void Remove();

    // The text of the entry for ProgramPath.
    static std::string DesktopEntryText(const std::string& ProgramPath);

    // ProgramPath as the Exec key holds it: quoted when it has characters the launcher would
    // otherwise split or expand, with the escapes of both the key's value and the quoting.
    static std::string ExecValue(const std::string& ProgramPath);
};
