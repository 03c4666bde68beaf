/*
 * Checks ForcedQtPlatform against a table of environment combinations. It must return "xcb" only
 * when WAYLAND_DISPLAY and DISPLAY are both non-empty and QT_QPA_PLATFORM is unset or empty; every
 * other row expects an empty string.
 */
#include "QtPlatformChoice.h"

#include <gtest/gtest.h>

TEST(QtPlatformChoiceTest, X11IsChosenOnlyUnderWaylandWithXWaylandAndNoChoiceOfTheUser)
{
    struct TRow
    {
        const char* WaylandDisplay;
        const char* Display;
        const char* QtQpaPlatform;
        const char* Expected;
    };
    // Each row gives the three variables as the process would see them, with a null pointer
    // meaning the variable is unset.
    const TRow rows[] = {
        {"wayland-0", ":0", nullptr, "xcb"},
        {"wayland-0", ":0", "", "xcb"},             // an empty variable is no choice
        {"wayland-0", ":0", "wayland", ""},         // the user's choice stands
        {"wayland-0", ":0", "offscreen", ""},
        {"wayland-0", nullptr, nullptr, ""},        // no XWayland: Wayland it is
        {"wayland-0", "", nullptr, ""},
        {nullptr, ":0", nullptr, ""},               // a plain X11 session needs nothing
        {"", ":0", nullptr, ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const TRow& row : rows) {
        // Null pointers are printed as "(unset)" so that a failing row with an unset variable can
        // be told apart from one whose variable is set but empty.
        SCOPED_TRACE(testing::Message() << "WAYLAND_DISPLAY=" << (row.WaylandDisplay ? row.WaylandDisplay : "(unset)")
                                        << " DISPLAY=" << (row.Display ? row.Display : "(unset)")
                                        << " QT_QPA_PLATFORM=" << (row.QtQpaPlatform ? row.QtQpaPlatform : "(unset)"));
        EXPECT_EQ(ForcedQtPlatform(row.WaylandDisplay, row.Display, row.QtQpaPlatform), row.Expected);
    }
}
