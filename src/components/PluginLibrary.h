#pragma once

#include <string>

// Libraries of this program's own that carry what only one capability needs (the transfer
// library, the reading engine, ...), opened at that capability's first use rather than at start,
// so that a start pays for the window alone. A plugin lies beside the program (where it is built)
// or in the program's own library folder (where it is installed); the Debian library it is linked
// against comes with it, or is missing with it.

// The address of Entry in the plugin FileName ("parlino-curl.so"), which is opened on the first
// call and stays loaded. Throws std::runtime_error with MissingText, which names the Debian
// package to install, when the plugin or a library it needs cannot be opened.
void* PluginEntry(const std::string& FileName, const char* Entry, const std::string& MissingText);
