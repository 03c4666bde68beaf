#pragma once

#include <string>

// The user's base folders of the XDG layout, and making a folder the way that layout asks.

// $XDG_CONFIG_HOME when it is an absolute path, else .config in the home folder.
std::string ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else .local/share in the home folder.
std::string DataHome();

// Creates Path and its missing parents, each new one readable by the user alone (mode 0700).
// Returns 0, or the errno of what failed (ENOTDIR when Path exists but is no folder).
int MakePrivateFolders(const std::string& Path);
