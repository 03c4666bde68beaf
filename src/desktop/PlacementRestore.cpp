#include "PlacementRestore.h"

TFormPlacement RestoredPlacement(const TStoredPlacement& Stored, int ScreenWidth, int ScreenHeight,
                                 int PresentWidth, int PresentHeight)
{
    // A missing value falls one pixel past the screen; for a corner that sends the window to the
    // centre.
    TFormPlacement Place;
    Place.Left = Stored.Left.value_or(ScreenWidth + 1);
    Place.Top = Stored.Top.value_or(ScreenHeight + 1);
    Place.Width = Stored.Width.value_or(ScreenWidth + 1);
    Place.Height = Stored.Height.value_or(ScreenHeight + 1);

    if (Place.Left > ScreenWidth || Place.Top > ScreenHeight || Place.Left < 0 || Place.Top < 0) {
        Place.Width = PresentWidth;
        Place.Height = PresentHeight;
        // Integer division truncates toward zero, also for a window larger than the screen.
        Place.Left = (ScreenWidth - Place.Width) / 2;
        Place.Top = (ScreenHeight - Place.Height) / 2;
    }
    return Place;
}
