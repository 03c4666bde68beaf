#pragma once

#include <functional>
#include <string>

// Parlino's own per-user folder, $XDG_DATA_HOME/parlino: the menu and autostart entries start it
// there (with --own-folder), so that config.xml and the answer pages stay out of the home folder,
// and a first start there gets a config.xml that translates at once when it can.

std::string OwnFolderName();

// Makes the folder (mode 0700, with its missing parents) and makes it the working directory.
// Throws std::runtime_error naming the folder and the system's reason.
void EnterOwnFolder();

// Whether the local Apertium engine can serve this user: apertium-apy lies in a folder of
// SearchPath (as $PATH writes it), or something accepts connections on 127.0.0.1:Port.
bool LocalEngineAvailable(const std::string& SearchPath, int Port);
// The same for this process's PATH and the port of the Apertium service definition.
bool LocalEngineAvailable();

// When the working directory holds no config.xml: writes it at once, as the built-in default
// with the catalogue's Apertium service added and current when EngineAvailable() (asked only
// then), the built-in default alone otherwise. Returns what the status line is to say: how to add a service when no
// file was there and there is no engine, else nothing. Throws std::runtime_error when the file
// cannot be written.
std::string MakeFirstConfig(const std::function<bool()>& EngineAvailable);
