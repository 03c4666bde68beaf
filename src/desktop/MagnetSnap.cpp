/*
 * Implements the snap rules as pure rectangle arithmetic. SnapToArea and SnapToForm look at the
 * direction of travel from R to P on each axis. While that direction's hold has expired, they pick
 * a placement by how far P's edge lies from the target edge, measured against Area; within the
 * hold, they pull P back onto an edge it is near. Each placement moves P without resizing it and
 * stamps the snap time that later calls read through Expired.
 */
#include "MagnetSnap.h"

#include <chrono>
#include <cstdlib>
#include <utility>

namespace {

// The placements move P without changing its size.
void PlaceLeft(TSnapRect& P, int64_t X)
{
    const int W = P.Width();
    P.Left = static_cast<int>(X);
    P.Right = P.Left + W;
}

void PlaceRight(TSnapRect& P, int64_t X)
{
    const int W = P.Width();
    P.Right = static_cast<int>(X);
    P.Left = P.Right - W;
}

void PlaceTop(TSnapRect& P, int64_t Y)
{
    const int H = P.Height();
    P.Top = static_cast<int>(Y);
    P.Bottom = P.Top + H;
}

void PlaceBottom(TSnapRect& P, int64_t Y)
{
    const int H = P.Height();
    P.Bottom = static_cast<int>(Y);
    P.Top = P.Bottom - H;
}

int64_t WallClockMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

TMagnetSnap::TMagnetSnap(TClock Clock) : FClock(Clock ? std::move(Clock) : TClock(&WallClockMilliseconds)) {}

bool TMagnetSnap::InRange(int64_t X, int64_t Low) const
{
    // With Area 15 and Low 2 this accepts 2..15; with Area 300 the mask leaves 44, so 2..44.
    return X >= 0 && X <= 255 && X >= Low && X <= static_cast<int64_t>(Area & 0xFFu);
}

bool TMagnetSnap::Expired(int64_t Time, int64_t Now) const
{
    // The absolute difference makes a clock that was set back also end a hold. With a snap at 800
    // and Now at 1000 the hold still runs; at 1051 it has expired.
    return std::abs(Now - Time) > HoldMilliseconds;
}

TSnapRect TMagnetSnap::SnapToArea(const TSnapRect& R, TSnapRect P, const TSnapRect& W)
{
    const int64_t A = Area;
    const int64_t Now = FClock();
    auto Left = [&](int64_t X) { PlaceLeft(P, X); FLeftSnapTime = Now; };
    auto Right = [&](int64_t X) { PlaceRight(P, X); FRightSnapTime = Now; };
    auto Top = [&](int64_t Y) { PlaceTop(P, Y); FTopSnapTime = Now; };
    auto Bottom = [&](int64_t Y) { PlaceBottom(P, Y); FBottomSnapTime = Now; };
    // Distances are positive while P's edge lies inside W; each block reads them once at its
    // start, after the blocks above have placed P.
    auto dL = [&] { return int64_t(P.Left) - W.Left; };
    auto dR = [&] { return int64_t(W.Right) - P.Right; };
    auto dT = [&] { return int64_t(P.Top) - W.Top; };
    auto dB = [&] { return int64_t(W.Bottom) - P.Bottom; };

    if (P.Left < R.Left) { // moving left
        const int64_t L = dL(), Rt = dR();
        if (Expired(FLeftSnapTime, Now)) {
            // Example with W.Left 0 and Area 15: P.Left 10 gives L 10 and lands on 0; P.Left -5
            // gives L -5, which fails the first test but passes the second, placing P.Left at -15.
            if (InRange(L, 2) || std::abs(L) == 1) Left(W.Left);
            else if (InRange(std::abs(L), 2)) Left(W.Left - A);
            else if (InRange(Rt, 2)) Right(W.Right - A);
            else if (InRange(std::abs(Rt), 1)) Right(W.Right);
        } else {
            // Within the hold, any edge less than Area away on either side pulls P back: pushing
            // on to P.Left -5 within 250 ms returns it to 0.
            if (std::abs(L) < A) Left(W.Left);
            else if (std::abs(Rt) < A) Right(W.Right);
        }
    }
    // This test reads P as the left block left it, so a placement that moved P right of R lets
    // this block act on the placed rectangle too.
    if (R.Left < P.Left) { // moving right
        const int64_t L = dL(), Rt = dR();
        if (Expired(FRightSnapTime, Now)) {
            if (InRange(Rt, 2) || std::abs(Rt) == 1) Right(W.Right);
            else if (InRange(std::abs(Rt), 2)) Right(W.Right + A);
            else if (InRange(-L, 2)) Left(W.Left);
            else if (InRange(std::abs(L), 1)) Left(W.Left + A);
        } else {
            if (std::abs(Rt) < A) Right(W.Right);
            else if (std::abs(L) < A) Left(W.Left);
        }
    }
    if (P.Top < R.Top) { // moving up
        const int64_t T = dT(), B = dB();
        if (Expired(FTopSnapTime, Now)) {
            if (InRange(T, 2) || std::abs(T) == 1) Top(W.Top);
            else if (InRange(std::abs(T), 2)) Top(W.Top - A);
            else if (InRange(B, 2)) Bottom(W.Bottom - A);
            else if (InRange(std::abs(B), 1)) Bottom(W.Bottom);
        } else {
            if (std::abs(T) < A) Top(W.Top);
            else if (std::abs(B) < A) Bottom(W.Bottom);
        }
    }
    if (R.Top < P.Top) { // moving down
        const int64_t T = dT(), B = dB();
        if (Expired(FBottomSnapTime, Now)) {
            // Example with W.Top 0 and Area 15: P.Top 8 gives T 8 and moves P.Top to 15.
            if (InRange(T, 2)) Top(W.Top + A);
            else if (std::abs(T) < A) Top(W.Top);
            else if (InRange(B, 2)) Bottom(W.Bottom);
            else if (InRange(std::abs(B), 1)) Bottom(W.Bottom + A);
        } else {
            if (std::abs(T) < A) Top(W.Top);
            else if (std::abs(B) < A) Bottom(W.Bottom + A);
        }
    }
    return P;
}

TSnapRect TMagnetSnap::SnapToForm(const TSnapRect& R, TSnapRect P, const TSnapRect& M)
{
    const int64_t A = Area;
    const int64_t Now = FClock();
    // Against the main window, vertical placements share one snap time and horizontal ones another.
    auto Left = [&](int64_t X) { PlaceLeft(P, X); FRightSnapTime = Now; };
    auto Right = [&](int64_t X) { PlaceRight(P, X); FRightSnapTime = Now; };
    auto Top = [&](int64_t Y) { PlaceTop(P, Y); FTopSnapTime = Now; };
    auto Bottom = [&](int64_t Y) { PlaceBottom(P, Y); FTopSnapTime = Now; };
    // H and V ask whether P and M overlap along the other axis, using strict comparisons; only
    // then does an edge of M attract P.
    auto H = [&] { return (M.Left < P.Left && P.Left < M.Right) || (P.Left < M.Left && M.Left < P.Right); };
    auto V = [&] { return (M.Top < P.Top && P.Top < M.Bottom) || (P.Top < M.Top && M.Top < P.Bottom); };
    // Gaps to M's outside edges: aT is positive when P's top lies below M's bottom.
    auto aT = [&] { return int64_t(P.Top) - M.Bottom; };
    auto aB = [&] { return int64_t(P.Bottom) - M.Top; };
    auto aL = [&] { return int64_t(P.Left) - M.Right; };
    auto aR = [&] { return int64_t(P.Right) - M.Left; };

    if (P.Top < R.Top && H()) { // moving up
        const int64_t T = aT(), B = aB();
        if (Expired(FTopSnapTime, Now)) {
            // Example of moving up with overlap, M.Bottom 500 and Area 15: P.Top 510 gives T 10
            // and puts P directly under M at 500.
            if (InRange(T, 2)) Top(M.Bottom);
            else if (InRange(-T, 2)) Top(M.Bottom - A);
            else if (InRange(B, 2)) Bottom(M.Top);
            else if (InRange(-B, 2)) Bottom(M.Top - A);
        } else {
            if (std::abs(T) < A) Top(M.Bottom);
            else if (std::abs(B) < A) Bottom(M.Top);
        }
    }
    if (R.Top < P.Top && H()) { // moving down
        const int64_t T = aT(), B = aB();
        if (Expired(FTopSnapTime, Now)) {
            if (InRange(T, 2)) Top(M.Bottom + A);
            else if (InRange(-T, 2)) Top(M.Bottom);
            else if (InRange(B, 1)) Bottom(M.Top);
            else if (InRange(std::abs(B), 2)) Bottom(M.Top + A);
        } else {
            if (std::abs(T) < A) Top(M.Bottom);
            else if (std::abs(B) < A) Bottom(M.Top);
        }
    }
    if (P.Left < R.Left && V()) { // moving left
        const int64_t L = aL(), Rt = aR();
        if (Expired(FRightSnapTime, Now)) {
            if (InRange(L, 2)) Left(M.Right);
            else if (InRange(std::abs(L), 2)) Left(M.Right - A);
            else if (InRange(Rt, 2)) Right(M.Left);
            else if (InRange(std::abs(Rt), 2)) Right(M.Left - A);
        } else {
            if (std::abs(L) < A) Left(M.Right);
            else if (std::abs(Rt) < A) Right(M.Left);
        }
    }
    if (R.Left < P.Left && V()) { // moving right
        const int64_t L = aL(), Rt = aR();
        if (Expired(FRightSnapTime, Now)) {
            if (InRange(-Rt, 2)) Right(M.Left);
            else if (InRange(std::abs(Rt), 2)) Right(M.Left + A);
            else if (InRange(-L, 2)) Left(M.Right);
            else if (InRange(std::abs(L), 2)) Left(M.Right + A);
        } else {
            if (std::abs(Rt) < A) Right(M.Left);
            else if (std::abs(L) < A) Left(M.Right);
        }
    }
    return P;
}

bool TMagnetSnap::IsGlued(const TSnapRect& Form, const TSnapRect& Other)
{
    // Only exact equality counts: with Form.Right 800, an Other.Left of 801 does not glue.
    return Form.Right == Other.Left || Form.Bottom == Other.Top || Form.Left == Other.Right
        || Other.Bottom == Form.Top;
}
