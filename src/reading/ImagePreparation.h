#pragma once

#include "PixelBuffer.h"

// Turns a screen area into the picture Tesseract reads best: grey, dark text on a light ground,
// letters about TargetTextHeight pixels high, with a margin of ground around the text.

// Tesseract's recogniser is trained on text lines about this high.
inline constexpr int TargetTextHeight = 30;
// Screen text is rarely smaller than a third of that; more enlarging adds only blur.
inline constexpr double MaxUpscale = 4.0;

TGrayImage ToGray(const TPixelBuffer& Buffer);

// Each band of rows that holds text, as found in the picture: the rows in which some pixel stands
// out from the band's ground, joined while they follow each other. Every band is made dark on
// light: a band whose ground (its most common shade) is darker than its text is inverted, so light
// text on a dark bar reads like the rest. Returns the heights of the bands found.
std::vector<int> NormaliseTextBands(TGrayImage& Image);

// How much to enlarge a picture whose text bands have these heights: TargetTextHeight over the
// median band height, never below 1 (large text is read as it is) nor above MaxUpscale; 1 with no
// band. A band runs from the tops of the tall letters to the tails of the low ones, which is what
// the recogniser's line height means too.
double UpscaleFactor(const std::vector<int>& BandHeights);

// Bilinear enlargement by Factor (>= 1).
TGrayImage Scale(const TGrayImage& Image, double Factor);

// Adds Margin pixels of white on every side; Tesseract misreads text that touches the edge.
TGrayImage AddMargin(const TGrayImage& Image, int Margin);

struct TPreparedImage {
    TGrayImage Image;
    bool HasText = false; // some band of text was found
    double Factor = 1.0;
};

TPreparedImage PrepareForReading(const TPixelBuffer& Buffer);
