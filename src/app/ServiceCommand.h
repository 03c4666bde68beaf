#pragma once

#include <string>

// parlino --add-service NAME: adds the catalogue's service NAME to config.xml in the working
// directory (the built-in default when there is none) and makes it current, as the translator
// menu's "Add a service" does, without a window. A service the file holds already is only made
// current; a service that needs a key is refused, since there is no one to ask. Returns the
// process's exit code; what went wrong goes to the error output.
// A language-model service (one with a models element) asks its server for its models first and
// takes Model, or the first one listed when Model is empty, into its model element; with
// nothing answering it says so and adds nothing.
int AddServiceCommand(const std::string& Name, const std::string& Model = std::string());

// The same, throwing std::runtime_error with what went wrong instead of printing it.
void AddReadyService(const std::string& Name, const std::string& Model = std::string());
