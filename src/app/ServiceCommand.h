#pragma once

#include <string>

// parlino --add-service NAME: adds the catalogue's service NAME to config.xml in the working
// directory (the built-in default when there is none) and makes it current, as the translator
// menu's "Add a service" does, without a window. A service the file holds already is only made
// current; a service that needs a key is refused, since there is no one to ask. Returns the
// process's exit code; what went wrong goes to the error output.
int AddServiceCommand(const std::string& Name);

// The same, throwing std::runtime_error with what went wrong instead of printing it.
void AddReadyService(const std::string& Name);
