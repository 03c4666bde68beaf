/*
 * Places the result pop-up's top left corner from the pointer and the screens' rectangles alone,
 * with no window system involved. PlacePopup uses Distance to choose the screen whose whole
 * geometry lies nearest the pointer. It then moves the pointer position plus the gap into that
 * screen's available area, one axis at a time, with Fit.
 */
#include "PopupPlacement.h"

#include <algorithm>
#include <climits>

namespace {

// How far the point lies outside the rectangle (0 inside), for picking the nearest screen.
long long Distance(const TSnapRect& R, const TPopupPoint& P)
{
    // Right and Bottom are exclusive, so a point at X == Right is already one pixel out: with Left
    // 0 and Right 100, X 100 gives dx 1 and X -5 gives dx 5.
    const long long dx = P.X < R.Left ? R.Left - P.X : P.X >= R.Right ? P.X - R.Right + 1 : 0;
    const long long dy = P.Y < R.Top ? R.Top - P.Y : P.Y >= R.Bottom ? P.Y - R.Bottom + 1 : 0;
    // The squared distance orders screens the same way as the true distance, without a square
    // root.
    return dx * dx + dy * dy;
}

// Start, moved back so that Size fits before End, but never before Begin.
int Fit(int Start, int Size, int Begin, int End)
{
    // With Start 1900, Size 300 and the area 0..1920, the result is min(1900, 1620) = 1620. If
    // Size is 2000, End - Size is -80 and max gives 0, so the corner stays at Begin.
    return std::max(Begin, std::min(Start, End - Size));
}

} // namespace

TPopupPoint PlacePopup(const std::optional<TPopupPoint>& Pointer, int Width, int Height,
                       const std::vector<TPopupScreen>& Screens)
{
    if (Screens.empty())
        return Pointer ? TPopupPoint{Pointer->X + PopupPointerGap, Pointer->Y + PopupPointerGap} : TPopupPoint{};
    if (!Pointer) {
        const TSnapRect& area = Screens.front().Available;
        // Centred horizontally: an area 0..1920 and a width of 400 give 760. Fit only matters when
        // the pop-up is wider than the area.
        return {Fit(area.Left + (area.Width() - Width) / 2, Width, area.Left, area.Right), area.Top};
    }
    const TPopupScreen* screen = &Screens.front();
    // Starting from LLONG_MAX lets the first screen always win. The strict < below keeps the
    // earlier screen on a tie, so a pointer inside overlapping screens takes the first of them.
    long long nearest = LLONG_MAX;
    for (const TPopupScreen& candidate : Screens) {
        const long long distance = Distance(candidate.Geometry, *Pointer);
        if (distance < nearest) {
            nearest = distance;
            screen = &candidate;
        }
    }
    const TSnapRect& area = screen->Available;
    return {Fit(Pointer->X + PopupPointerGap, Width, area.Left, area.Right),
            Fit(Pointer->Y + PopupPointerGap, Height, area.Top, area.Bottom)};
}
