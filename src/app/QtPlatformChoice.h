#pragma once

#include <string>

// Placing the window, snapping it to the screen edges and keeping it on top need X11: a Wayland
// session does not let a program move its own window. Where XWayland runs beside Wayland the
// program therefore asks for Qt's X11 platform, unless the user has named a platform himself.

// The platform to ask for, given the three environment variables (null or empty for unset):
// "xcb" in a Wayland session with an X display and no platform of the user's, else empty.
std::string ForcedQtPlatform(const char* WaylandDisplay, const char* Display, const char* QtQpaPlatform);

// Applies that to this process; it must run before the QApplication is built.
void ChooseQtPlatform();
