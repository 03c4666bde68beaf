/*
 * Decides from the environment whether to ask for Qt's xcb platform and sets QT_QPA_PLATFORM to
 * it; when ForcedQtPlatform returns empty, the environment is left unchanged.
 */
#include "QtPlatformChoice.h"

#include <cstdlib>

namespace {

bool IsSet(const char* Value)
{
    return Value && Value[0] != '\0';
}

} // namespace

std::string ForcedQtPlatform(const char* WaylandDisplay, const char* Display, const char* QtQpaPlatform)
{
    if (IsSet(WaylandDisplay) && IsSet(Display) && !IsSet(QtQpaPlatform))
        return "xcb";
    return std::string();
}

void ChooseQtPlatform()
{
    const std::string platform =
        ForcedQtPlatform(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"));
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}
