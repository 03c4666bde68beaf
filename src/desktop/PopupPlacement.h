#pragma once

#include "MagnetSnap.h"

#include <optional>
#include <vector>

// Where the result pop-up goes, free of any window system so that its rules are checked as a
// table: next to the pointer, below and to the right of it, and wholly inside the available area
// of the screen the pointer is on.

struct TPopupScreen
{
    TSnapRect Geometry;  // the whole screen, to find the one under the pointer
    TSnapRect Available; // without panels and docks: where the pop-up may go
};

struct TPopupPoint
{
    int X = 0;
    int Y = 0;
    bool operator==(const TPopupPoint& Other) const { return X == Other.X && Y == Other.Y; }
};

// The gap between the pointer and the pop-up's top left corner, so that the pointer does not
// cover its first letters.
inline constexpr int PopupPointerGap = 12;

// The top left corner of a pop-up of Width x Height for the pointer at Pointer. The screen is the
// one whose geometry holds the pointer, else the nearest one; a pop-up larger than the available
// area keeps its top left corner inside it. Without a pointer (a Wayland session tells none), the
// pop-up goes to the top centre of the first screen's available area. Without screens, the
// pointer position plus the gap, or the origin.
TPopupPoint PlacePopup(const std::optional<TPopupPoint>& Pointer, int Width, int Height,
                       const std::vector<TPopupScreen>& Screens);
