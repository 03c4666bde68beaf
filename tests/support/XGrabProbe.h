#pragma once

#include <string>

// Whether some client of the X server on Display holds the pointer or the keyboard: a grab of
// the root window by a client of its own fails then. False when the server cannot be reached.
bool XInputGrabbed(const std::string& Display);
