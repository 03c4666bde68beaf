/*
 * Tests TMagnetSnap, which takes a window's rectangle before a move and the proposed one and
 * returns where the window goes. SnapToArea works against a work area's edges and SnapToForm
 * against another window's edges, with Area as the snap distance A. Each side keeps a snap time
 * from an injected clock, and a placement made within 250 ms of its stamp holds, so a small push
 * past an edge keeps the window on it. IsGlued tells whether two rectangles share an edge
 * coordinate. Rectangles are given as left, top, right and bottom.
 */
#include "MagnetSnap.h"

#include <gtest/gtest.h>

namespace {

// A fixed clock value; Held stamps lie 100 ms before it.
constexpr int64_t Now = 1'000'000;
// A 1000 by 800 area, so a 200 by 100 window sits on the right edge at left 800 and on the bottom
// edge at top 700.
const TSnapRect WorkArea{0, 0, 1000, 800};
// The main window spans x 300 to 500 and y 300 to 400.
const TSnapRect MainWindow{300, 300, 500, 400};

// Right and bottom are left plus width and top plus height, so Window(0, 0, 200, 100) ends at
// 200,100.
TSnapRect Window(int Left, int Top, int Width, int Height)
{
    return TSnapRect{Left, Top, Left + Width, Top + Height};
}

enum class TTimes
{
    Expired, // all four snap times at 0, as after creation
    Held     // all four stamped 100 ms ago
};

struct TCase
{
    const char* Name;
    int RLeft, RTop; // before the move
    int PLeft, PTop; // proposed
    TTimes Times;
    int Left, Top; // expected
    // 15 is the A that the case names refer to.
    unsigned Area = 15;
};

// The clock always returns Now. A Held stamp is therefore 100 ms old, inside the 250 ms hold, and
// an Expired stamp of 0 is far outside it.
TMagnetSnap MakeSnap(TTimes Times, unsigned Area)
{
    TMagnetSnap Snap([] { return Now; });
    Snap.Area = Area;
    if (Times == TTimes::Held)
        Snap.FLeftSnapTime = Snap.FRightSnapTime = Snap.FTopSnapTime = Snap.FBottomSnapTime = Now - 100;
    return Snap;
}

// A 200 by 100 window against the 1000 by 800 work area.
void CheckArea(const TCase& Case)
{
    TMagnetSnap Snap = MakeSnap(Case.Times, Case.Area);
    const TSnapRect P = Snap.SnapToArea(Window(Case.RLeft, Case.RTop, 200, 100), Window(Case.PLeft, Case.PTop, 200, 100),
                                        WorkArea);
    // The whole rectangle is compared, so width and height must come out unchanged too.
    EXPECT_EQ(P, Window(Case.Left, Case.Top, 200, 100)) << Case.Name << ": got " << P.Left << "," << P.Top;
}

// A 100 by 50 window against the main window (300,300)-(500,400).
void CheckForm(const TCase& Case)
{
    TMagnetSnap Snap = MakeSnap(Case.Times, Case.Area);
    const TSnapRect P =
        Snap.SnapToForm(Window(Case.RLeft, Case.RTop, 100, 50), Window(Case.PLeft, Case.PTop, 100, 50), MainWindow);
    EXPECT_EQ(P, Window(Case.Left, Case.Top, 100, 50)) << Case.Name << ": got " << P.Left << "," << P.Top;
}

const auto E = TTimes::Expired;
const auto H = TTimes::Held;

} // namespace

// Moving from 30 to -5 ends 5 beyond the left edge with no hold, so the window jumps to A beyond,
// -15. At -16 it is past that range and simply follows. Near the right side, a left of 800 puts
// the right edge on 1000.
TEST(SnapToAreaTest, MovingLeft)
{
    const TCase Cases[] = {
        {"10 inside the left edge lands on it", 30, 300, 10, 300, E, 0, 300},
        {"1 inside", 30, 300, 1, 300, E, 0, 300},
        {"1 beyond", 30, 300, -1, 300, E, 0, 300},
        {"5 beyond jumps to A beyond", 30, 300, -5, 300, E, -15, 300},
        {"A beyond stays", 30, 300, -15, 300, E, -15, 300},
        {"A+1 beyond follows", 30, 300, -16, 300, E, -16, 300},
        {"A+1 inside follows", 30, 300, 16, 300, E, 16, 300},
        {"5 off the right edge jumps to A inside", 800, 300, 795, 300, E, 785, 300},
        {"1 off the right edge stays on it", 800, 300, 799, 300, E, 800, 300},
        {"5 past the right edge comes back onto it", 820, 300, 805, 300, E, 800, 300},
        {"far from every edge follows", 400, 300, 350, 300, E, 350, 300},
        {"held: 5 beyond stays on the edge", 0, 300, -5, 300, H, 0, 300},
        {"held: 14 inside goes to the edge", 30, 300, 14, 300, H, 0, 300},
        {"held: A beyond follows", 0, 300, -15, 300, H, -15, 300},
        {"held: near the right edge goes onto it", 805, 300, 795, 300, H, 800, 300},
    };
    for (const TCase& Case : Cases)
        CheckArea(Case);
}

// Mirrors MovingLeft: the right edge lands on 1000 at left 800, and A beyond it is 815. Small
// moves from the left edge toward the inside jump to A inside, 15.
TEST(SnapToAreaTest, MovingRight)
{
    const TCase Cases[] = {
        {"10 inside the right edge lands on it", 700, 300, 790, 300, E, 800, 300},
        {"1 inside", 700, 300, 799, 300, E, 800, 300},
        {"1 beyond", 700, 300, 801, 300, E, 800, 300},
        {"5 beyond jumps to A beyond", 700, 300, 805, 300, E, 815, 300},
        {"A+1 beyond follows", 700, 300, 816, 300, E, 816, 300},
        {"coming back from beyond the left edge lands on it", -20, 300, -10, 300, E, 0, 300},
        {"on the left edge, 1 to the right jumps to A inside", 0, 300, 1, 300, E, 15, 300},
        {"1 beyond the left edge jumps to A inside", -5, 300, -1, 300, E, 15, 300},
        {"held: 5 beyond the right edge stays on it", 800, 300, 805, 300, H, 800, 300},
        {"held: close to the left edge goes onto it", -20, 300, -10, 300, H, 0, 300},
        {"held: far from every edge follows", 300, 300, 320, 300, H, 320, 300},
    };
    for (const TCase& Case : Cases)
        CheckArea(Case);
}

// The vertical counterpart of MovingLeft: the top edge snaps at 0 and the bottom edge at top 700.
TEST(SnapToAreaTest, MovingUp)
{
    const TCase Cases[] = {
        {"10 below the top lands on it", 300, 30, 300, 10, E, 300, 0},
        {"1 above the top", 300, 30, 300, -1, E, 300, 0},
        {"5 above jumps to A above", 300, 30, 300, -5, E, 300, -15},
        {"5 off the bottom edge jumps to A inside", 300, 700, 300, 695, E, 300, 685},
        {"1 off the bottom edge stays on it", 300, 700, 300, 699, E, 300, 700},
        {"held: 5 above the top stays on it", 300, 0, 300, -5, H, 300, 0},
        {"held: near the bottom goes onto it", 300, 705, 300, 695, H, 300, 700},
    };
    for (const TCase& Case : Cases)
        CheckArea(Case);
}

// Moving down, a bottom edge 1 short of 800 (top 699) already jumps to A beyond, top 715, unlike
// the 1 inside case when moving right.
TEST(SnapToAreaTest, MovingDown)
{
    const TCase Cases[] = {
        {"5 below the top jumps to A below", 300, 2, 300, 5, E, 300, 15},
        {"1 below the top goes back onto it", 300, 0, 300, 1, E, 300, 0},
        {"coming down from above lands on the top", 300, -10, 300, -5, E, 300, 0},
        {"10 above the bottom edge lands on it", 300, 600, 300, 690, E, 300, 700},
        {"1 above the bottom edge jumps to A beyond", 300, 600, 300, 699, E, 300, 715},
        {"5 beyond the bottom jumps to A beyond", 300, 700, 300, 705, E, 300, 715},
        {"held: pushing on the bottom edge goes to A beyond at once", 300, 700, 300, 703, H, 300, 715},
        {"held: near the top goes onto it", 300, -10, 300, -5, H, 300, 0},
    };
    for (const TCase& Case : Cases)
        CheckArea(Case);
}

// One call can change both coordinates, snapping left and top, or right and bottom, together.
TEST(SnapToAreaTest, DiagonalRunsOneHorizontalAndOneVerticalBlock)
{
    CheckArea({"left and up", 30, 30, 10, 10, E, 0, 0});
    CheckArea({"right and down", 700, 600, 790, 690, E, 800, 700});
}

TEST(SnapToAreaTest, AreaZeroAndAreaBeyondAByte)
{
    const TCase Cases[] = {
        {"Area 0: 1 inside still snaps", 30, 300, 1, 300, E, 0, 300, 0},
        {"Area 0: 5 inside follows", 30, 300, 5, 300, E, 5, 300, 0},
        {"Area 0: held rows never match", 30, 300, 1, 300, H, 1, 300, 0},
        {"Area 0: right, 1 beyond snaps", 700, 300, 801, 300, E, 800, 300, 0},
        // Area 260: the range rows use 260 mod 256 = 4, the other comparisons 260.
        {"Area 260: 3 inside snaps", 30, 300, 3, 300, E, 0, 300, 260},
        {"Area 260: 10 inside follows", 30, 300, 10, 300, E, 10, 300, 260},
        {"Area 260: held, 100 inside snaps", 300, 300, 100, 300, H, 0, 300, 260},
    };
    for (const TCase& Case : Cases)
        CheckArea(Case);
}

// The lambda reads Clock by reference, so the test can move time between calls. The hold ends only
// once more than 250 ms have passed since the latest stamp.
TEST(SnapToAreaTest, PlacementsStampTheirOwnTimeAndHoldForStrictly250Ms)
{
    int64_t Clock = Now;
    TMagnetSnap Snap([&] { return Clock; });
    const TSnapRect Start = Window(30, 300, 200, 100);

    // Left placement: only FLeftSnapTime is stamped.
    TSnapRect P = Snap.SnapToArea(Start, Window(10, 300, 200, 100), WorkArea);
    EXPECT_EQ(P.Left, 0);
    EXPECT_EQ(Snap.FLeftSnapTime, Now);
    EXPECT_EQ(Snap.FRightSnapTime, 0);
    EXPECT_EQ(Snap.FTopSnapTime, 0);
    EXPECT_EQ(Snap.FBottomSnapTime, 0);

    // Exactly 250 ms later the placement still holds, and the hold renews the time.
    Clock = Now + 250;
    P = Snap.SnapToArea(P, Window(-5, 300, 200, 100), WorkArea);
    EXPECT_EQ(P.Left, 0);
    EXPECT_EQ(Snap.FLeftSnapTime, Now + 250);

    // 251 ms after that it has expired: a push of 5 beyond jumps to A beyond.
    Clock = Now + 501;
    P = Snap.SnapToArea(P, Window(-5, 300, 200, 100), WorkArea);
    EXPECT_EQ(P.Left, -15);

    // A clock that went back counts by the distance, too.
    Snap.FLeftSnapTime = Clock + 100;
    P = Snap.SnapToArea(Window(0, 300, 200, 100), Window(-5, 300, 200, 100), WorkArea);
    EXPECT_EQ(P.Left, 0);

    // Bottom and Right placements stamp their own times.
    Snap.SnapToArea(Window(700, 600, 200, 100), Window(790, 690, 200, 100), WorkArea);
    EXPECT_EQ(Snap.FRightSnapTime, Clock);
    EXPECT_EQ(Snap.FBottomSnapTime, Clock);
    EXPECT_EQ(Snap.FTopSnapTime, 0);
}

// A 100 by 50 window snaps to the main window's edges only while it overlaps it on the other axis,
// so the two rows at x 600 and y 100 pass through unchanged. For example, moving up from top 420
// to 410 lands on its bottom edge at 400.
TEST(SnapToFormTest, EveryBlock)
{
    const TCase Cases[] = {
        // moving up, overlapping horizontally
        {"up: 10 below the main window lands on it", 350, 420, 350, 410, E, 350, 400},
        {"up: 5 into it jumps to A into it", 350, 420, 350, 395, E, 350, 385},
        {"up: bottom 5 into its top goes onto the top", 350, 260, 350, 255, E, 350, 250},
        {"up: bottom 10 above its top jumps to A above", 350, 250, 350, 240, E, 350, 235},
        {"up, held: near its bottom goes onto it", 350, 420, 350, 395, H, 350, 400},
        {"up, held: bottom near its top goes onto it", 350, 260, 350, 245, H, 350, 250},
        // moving down
        {"down: 5 below its bottom jumps to A below", 350, 395, 350, 405, E, 350, 415},
        {"down: 5 into it goes onto its bottom", 350, 390, 350, 395, E, 350, 400},
        {"down: bottom 5 into its top goes onto the top", 350, 240, 350, 255, E, 350, 250},
        {"down: bottom 5 above its top jumps to A into it", 350, 240, 350, 245, E, 350, 265},
        {"down, held: near its bottom goes onto it", 350, 395, 350, 405, H, 350, 400},
        // moving left, overlapping vertically
        {"left: 10 right of it lands on its right edge", 530, 320, 510, 320, E, 500, 320},
        {"left: 5 into it jumps to A into it", 530, 320, 495, 320, E, 485, 320},
        {"left: right edge 5 into it goes onto its left edge", 220, 320, 205, 320, E, 200, 320},
        {"left: right edge 5 short of it jumps to A short", 220, 320, 195, 320, E, 185, 320},
        {"left, held: near its right edge goes onto it", 530, 320, 495, 320, H, 500, 320},
        // moving right
        {"right: right edge 10 short of it lands on its left edge", 150, 320, 190, 320, E, 200, 320},
        {"right: right edge 5 into it jumps to A into it", 150, 320, 205, 320, E, 215, 320},
        {"right: 5 into it goes onto its right edge", 480, 320, 495, 320, E, 500, 320},
        {"right: 5 right of it jumps to A right of it", 480, 320, 505, 320, E, 515, 320},
        {"right, held: right edge near its left edge goes onto it", 150, 320, 205, 320, H, 200, 320},
        // no overlap: nothing
        {"up beside it, no overlap", 600, 420, 600, 410, E, 600, 410},
        {"left above it, no overlap", 530, 100, 510, 100, E, 510, 100},
    };
    for (const TCase& Case : Cases)
        CheckForm(Case);
}

// A left move onto the main window's right edge stamps FRightSnapTime, and a down move to A below
// its bottom stamps FTopSnapTime.
TEST(SnapToFormTest, VerticalPlacementsStampTopAndHorizontalOnesRight)
{
    TMagnetSnap Snap([] { return Now; });
    Snap.SnapToForm(Window(530, 320, 100, 50), Window(510, 320, 100, 50), MainWindow); // Left(M.right)
    EXPECT_EQ(Snap.FRightSnapTime, Now);
    EXPECT_EQ(Snap.FLeftSnapTime, 0);
    Snap.SnapToForm(Window(350, 395, 100, 50), Window(350, 405, 100, 50), MainWindow); // Top(M.bottom + A)
    EXPECT_EQ(Snap.FTopSnapTime, Now);
    EXPECT_EQ(Snap.FBottomSnapTime, 0);
}

// Glued means one edge lies on the opposite edge of the other rectangle, such as a left of 300
// against the form's right of 300, however far apart they are along that edge. One pixel apart,
// overlapping, or matching same-side edges do not count.
TEST(GlueTest, OneSharedEdgeCoordinateGlues)
{
    const TSnapRect Form = Window(100, 100, 200, 100); // (100,100)-(300,200)
    struct TGlueCase
    {
        const char* Name;
        TSnapRect Other;
        bool Glued;
    };
    const TGlueCase Cases[] = {
        {"left edge on its right edge", Window(300, 150, 50, 50), true},
        {"left edge on its right edge, far below", Window(300, 700, 50, 50), true},
        {"top on its bottom, far to the right", Window(900, 200, 50, 50), true},
        {"right edge on its left edge", Window(20, 0, 80, 50), true},
        {"bottom on its top", Window(120, 40, 50, 60), true},
        {"one pixel apart", Window(301, 150, 50, 50), false},
        {"overlapping", Window(250, 150, 100, 100), false},
        {"same left edge", Window(100, 500, 50, 50), false},
    };
    for (const TGlueCase& Case : Cases)
        EXPECT_EQ(TMagnetSnap::IsGlued(Form, Case.Other), Case.Glued) << Case.Name;
}
