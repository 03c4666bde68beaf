/*
 * Tests PlacePopup, which puts a popup 12 pixels right of and below the pointer. It then moves the
 * popup to lie wholly in the available area of the pointer's screen, or of the nearest screen.
 * Without a pointer the popup goes to the top centre of the first listed screen's available area.
 * With no screens only the offset is applied.
 */
#include "PopupPlacement.h"

#include <gtest/gtest.h>

TEST(PopupPlacement, NextToThePointerAndWhollyOnItsScreen)
{
    // Two screens side by side; the left one has a panel of 30 pixels at its top.
    const std::vector<TPopupScreen> screens = {{{0, 0, 1920, 1080}, {0, 30, 1920, 1080}},
                                               {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}}};
    const int w = 400, h = 200;
    const struct {
        const char* Where;
        std::optional<TPopupPoint> Pointer;
        int Width, Height;
        TPopupPoint Expected;
    } cases[] = {
        {"middle", TPopupPoint{500, 400}, w, h, {512, 412}},
        {"near the right edge", TPopupPoint{1800, 400}, w, h, {1520, 412}},
        {"near the bottom edge", TPopupPoint{500, 1000}, w, h, {512, 880}},
        {"bottom right corner", TPopupPoint{1919, 1079}, w, h, {1520, 880}},
        {"under the top panel", TPopupPoint{0, 0}, w, h, {12, 30}},
        {"second screen, right edge", TPopupPoint{3199, 10}, w, h, {2800, 22}},
        {"second screen, bottom left", TPopupPoint{1920, 1023}, w, h, {1932, 824}},
        {"between screens' heights: nearest screen", TPopupPoint{2500, 1050}, w, h, {2512, 824}},
        {"larger than the area: top left inside", TPopupPoint{100, 100}, 2000, 1200, {0, 30}},
        {"no pointer: top centre", std::nullopt, w, h, {760, 30}},
    };
    // For example, pointer 1800,400 gives 1812,412, which is pulled left to 1920 - 400 = 1520. A
    // popup larger than the area goes to the area's top left.
    for (const auto& c : cases) {
        const TPopupPoint p = PlacePopup(c.Pointer, c.Width, c.Height, screens);
        EXPECT_EQ(p, c.Expected) << c.Where << ": " << p.X << "," << p.Y;
    }
    EXPECT_EQ(PlacePopup(TPopupPoint{5, 6}, w, h, {}), (TPopupPoint{17, 18}));
}
