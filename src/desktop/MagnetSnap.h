#pragma once

#include <cstdint>
#include <functional>

// A screen rectangle as the magnet sees it: Right and Bottom lie one past the last pixel
// (Left + Width, Top + Height).
struct TSnapRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TSnapRect& Other) const
    {
        return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
    }
    bool operator!=(const TSnapRect& Other) const { return !(*this == Other); }
};

// The snapping rules of the window magnet, free of any window system so that every row of the
// rules can be checked with a scripted clock. R is the window's rectangle before the move, P the
// one it is about to take; each routine returns P adjusted.
class TMagnetSnap
{
public:
    // Milliseconds on a wall clock; the snap times hold values of this clock.
    using TClock = std::function<int64_t()>;

    // How long a placement holds the window against further pushing.
    static constexpr int64_t HoldMilliseconds = 250;

    // Without a clock, the system's wall clock.
    explicit TMagnetSnap(TClock Clock = {});

    unsigned Area = 15;

    // 0 until the first placement in that direction, so the first move always counts as expired.
    int64_t FRightSnapTime = 0;
    int64_t FLeftSnapTime = 0;
    int64_t FTopSnapTime = 0;
    int64_t FBottomSnapTime = 0;

    // Keeps the window's edges on the inside edges of the work area W.
    TSnapRect SnapToArea(const TSnapRect& R, TSnapRect P, const TSnapRect& W);

    // Keeps the window's edges on the outside edges of the main window M.
    TSnapRect SnapToForm(const TSnapRect& R, TSnapRect P, const TSnapRect& M);

    // Whether Other touches Form along one edge, so that it is dragged along with it. Only the one
    // coordinate is compared: the forms need not overlap along the touching edge.
    static bool IsGlued(const TSnapRect& Form, const TSnapRect& Other);

private:
    // x in Low..Area: the range is a byte range, so x must lie in 0..255 and only the low eight
    // bits of Area bound it from above.
    bool InRange(int64_t X, int64_t Low) const;
    bool Expired(int64_t Time, int64_t Now) const;

    TClock FClock;
};
