#pragma once

#include "MagnetSnap.h"

#include <QGuiApplication>
#include <QRect>

// What the Qt-free placement and snapping code needs to know of Qt's screens and windows.

inline TSnapRect ToSnapRect(const QRect& Rect)
{
    return TSnapRect{Rect.x(), Rect.y(), Rect.x() + Rect.width(), Rect.y() + Rect.height()};
}

// A native Wayland program ("wayland", "wayland-egl"): it may not place its windows and learns
// the pointer only over its own windows.
inline bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
