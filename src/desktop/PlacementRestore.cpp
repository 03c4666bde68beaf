#include "PlacementRestore.h"

TFormPlacement RestoredPlacement(const TStoredPlacement& Stored, int ScreenWidth, int ScreenHeight,
                                 int PresentWidth, int PresentHeight)
{
    // A missing corner falls one pixel past the screen, which sends the window to the centre.
    TFormPlacement Place;
    Place.Left = Stored.Left.value_or(ScreenWidth + 1);
    Place.Top = Stored.Top.value_or(ScreenHeight + 1);
    // A missing size keeps the window's own rather than making it wider than the screen.
    Place.Width = Stored.Width.value_or(PresentWidth);
    Place.Height = Stored.Height.value_or(PresentHeight);

    if (Place.Left > ScreenWidth || Place.Top > ScreenHeight || Place.Left < 0 || Place.Top < 0) {
        Place.Width = PresentWidth;
        Place.Height = PresentHeight;
        // Integer division truncates toward zero, also for a window larger than the screen.
        Place.Left = (ScreenWidth - Place.Width) / 2;
        Place.Top = (ScreenHeight - Place.Height) / 2;
    }
    return Place;
}
