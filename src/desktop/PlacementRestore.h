#pragma once

#include <optional>

// A window's place: its contents' rectangle on the screen, without the window manager's frame.
struct TFormPlacement
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TFormPlacement& Other) const
    {
        return Left == Other.Left && Top == Other.Top && Width == Other.Width && Height == Other.Height;
    }
};

// The saved values; a value that was never saved is empty.
struct TStoredPlacement
{
    std::optional<int> Left;
    std::optional<int> Top;
    std::optional<int> Width;
    std::optional<int> Height;
};

// Where a restored window goes. A corner that lies off the screen (ScreenWidth by ScreenHeight),
// or was never saved, puts the window centred on the screen at its present size. A missing
// width or height beside a saved corner is one pixel more than the screen's.
TFormPlacement RestoredPlacement(const TStoredPlacement& Stored, int ScreenWidth, int ScreenHeight,
                                 int PresentWidth, int PresentHeight);
