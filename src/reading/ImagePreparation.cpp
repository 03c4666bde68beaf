/*
 * Prepares a screen picture for the recogniser in a fixed order. PrepareForReading converts the
 * caller's pixels to one grey byte each and turns every text band dark on light in place. It then
 * takes the enlargement from the median band height, scales bilinearly when that is above 1, and
 * frames the result in white. Finding bands rests on Ground, the most common shade of a run of
 * pixels, and on InkContrast against it. A picture with no band stops after the grey step and
 * gives an empty image.
 */
#include "ImagePreparation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// A pixel this far from its ground counts as text; anti-aliased edges and gentle gradients of a
// ground stay below it.
constexpr int InkContrast = 64;

// The weights add up to 256, so a grey pixel keeps its shade: R = G = B = 200 gives 200 * 256 >> 8
// = 200, and white stays 255; the largest sum, 65280, fits easily in int.
uint8_t Luminance(uint8_t R, uint8_t G, uint8_t B)
{
    return static_cast<uint8_t>((R * 77 + G * 150 + B * 29) >> 8);
}

// The most common shade of Count pixels starting at Row.
uint8_t Ground(const uint8_t* Row, std::size_t Count)
{
    std::array<int, 256> histogram{};
    for (std::size_t i = 0; i < Count; ++i)
        ++histogram[Row[i]];
    // max_element returns the first of equal counts, so a tie goes to the darker shade; with Count
    // 0 every count is 0 and the result is 0.
    return static_cast<uint8_t>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

bool RowHasInk(const uint8_t* Row, int Width)
{
    const int ground = Ground(Row, static_cast<std::size_t>(Width));
    // Each pixel is compared with the row's own ground: on a ground of 240, a pixel of 176 or
    // darker is ink, one of 177 is not.
    return std::any_of(Row, Row + Width, [ground](uint8_t P) { return std::abs(P - ground) >= InkContrast; });
}

void Invert(uint8_t* Begin, uint8_t* End)
{
    std::transform(Begin, End, Begin, [](uint8_t P) { return static_cast<uint8_t>(255 - P); });
}

} // namespace

TGrayImage ToGray(const TPixelBuffer& Buffer)
{
    TGrayImage image;
    image.Width = Buffer.Width;
    image.Height = Buffer.Height;
    image.Pixels.resize(static_cast<std::size_t>(Buffer.Width) * Buffer.Height);
    for (int y = 0; y < Buffer.Height; ++y) {
        const uint8_t* in = Buffer.Data + static_cast<std::size_t>(y) * Buffer.BytesPerLine;
        uint8_t* out = image.Pixels.data() + static_cast<std::size_t>(y) * Buffer.Width;
        for (int x = 0; x < Buffer.Width; ++x) {
            switch (Buffer.Format) {
            case TPixelFormat::Gray8:
                out[x] = in[x];
                break;
            case TPixelFormat::Rgb24:
                out[x] = Luminance(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                break;
            case TPixelFormat::Bgrx32:
                out[x] = Luminance(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
                break;
            case TPixelFormat::Rgbx32:
                out[x] = Luminance(in[4 * x], in[4 * x + 1], in[4 * x + 2]);
                break;
            }
        }
    }
    return image;
}

std::vector<int> NormaliseTextBands(TGrayImage& Image)
{
    std::vector<int> heights;
    const auto row = [&](int Y) { return Image.Pixels.data() + static_cast<std::size_t>(Y) * Image.Width; };
    int y = 0;
    while (y < Image.Height) {
        // Rows are taken top to bottom; a row with no ink is handled alone, and a row with ink
        // starts a band that runs while the following rows have ink too.
        if (!RowHasInk(row(y), Image.Width)) {
            // A plain row: only its shade matters, and a dark one becomes light.
            if (Ground(row(y), static_cast<std::size_t>(Image.Width)) < 128)
                Invert(row(y), row(y) + Image.Width);
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < Image.Height && RowHasInk(row(end), Image.Width))
            ++end;
        // The whole band is judged by the ground of all its pixels and inverted or left as one, so
        // every row of one line of text ends with the same polarity; rows 10 to 13 of a
        // 100-pixel-wide picture pool 400 pixels and give a height of 4.
        const std::size_t count = static_cast<std::size_t>(end - y) * Image.Width;
        if (Ground(row(y), count) < 128)
            Invert(row(y), row(y) + count);
        heights.push_back(end - y);
        y = end;
    }
    return heights;
}

double UpscaleFactor(const std::vector<int>& BandHeights)
{
    if (BandHeights.empty())
        return 1.0;
    std::vector<int> sorted = BandHeights;
    // nth_element puts the middle value in place without a full sort; with an even count it takes
    // the upper of the two middle heights, so {8, 12, 20, 40} gives 20.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int height = std::max(1, sorted[sorted.size() / 2]);
    // Example: heights {10, 12, 40} give 30 / 12 = 2.5; a median of 5 would give 6 and is held to
    // 4; a median of 60 gives 0.5 and is held to 1.
    return std::clamp(static_cast<double>(TargetTextHeight) / height, 1.0, MaxUpscale);
}

TGrayImage Scale(const TGrayImage& Image, double Factor)
{
    TGrayImage out;
    // Each side is at least 1, so an empty source still gives a 1 by 1 picture, which the branch
    // below fills with white.
    out.Width = std::max(1, static_cast<int>(std::lround(Image.Width * Factor)));
    out.Height = std::max(1, static_cast<int>(std::lround(Image.Height * Factor)));
    out.Pixels.resize(static_cast<std::size_t>(out.Width) * out.Height);
    if (Image.Width == 0 || Image.Height == 0) {
        std::fill(out.Pixels.begin(), out.Pixels.end(), uint8_t{255});
        return out;
    }
    // Source coordinates of each output column, computed once for all rows.
    std::vector<int> x0(static_cast<std::size_t>(out.Width));
    std::vector<int> fx(static_cast<std::size_t>(out.Width));
    for (int x = 0; x < out.Width; ++x) {
        // Pixel centres are matched: for Factor 2, output column 1 maps to 0.25, between source
        // columns 0 and 1, and column 0 maps to -0.25, clamped to the edge.
        const double sx = std::clamp((x + 0.5) / Factor - 0.5, 0.0, Image.Width - 1.0);
        x0[x] = std::min(static_cast<int>(sx), Image.Width - 1);
        // The fraction is kept in 256ths: 0.25 becomes 64, weighting column x0 by 192 and the next
        // column by 64.
        fx[x] = static_cast<int>((sx - x0[x]) * 256);
    }
    for (int y = 0; y < out.Height; ++y) {
        const double sy = std::clamp((y + 0.5) / Factor - 0.5, 0.0, Image.Height - 1.0);
        const int y0 = std::min(static_cast<int>(sy), Image.Height - 1);
        // At the last row and column the second neighbour is the same pixel, so the edge is
        // repeated rather than read past.
        const int y1 = std::min(y0 + 1, Image.Height - 1);
        const int fy = static_cast<int>((sy - y0) * 256);
        uint8_t* dst = out.Pixels.data() + static_cast<std::size_t>(y) * out.Width;
        for (int x = 0; x < out.Width; ++x) {
            const int x1 = std::min(x0[x] + 1, Image.Width - 1);
            const int top = Image.At(x0[x], y0) * (256 - fx[x]) + Image.At(x1, y0) * fx[x];
            const int bottom = Image.At(x0[x], y1) * (256 - fx[x]) + Image.At(x1, y1) * fx[x];
            // Both weights are in 256ths, so the sum is in 65536ths; adding 32768 before the shift
            // rounds to the nearest shade, and the largest sum, 255 * 65536, fits in int.
            dst[x] = static_cast<uint8_t>((top * (256 - fy) + bottom * fy + (1 << 15)) >> 16);
        }
    }
    return out;
}

TGrayImage AddMargin(const TGrayImage& Image, int Margin)
{
    TGrayImage out;
    out.Width = Image.Width + 2 * Margin;
    out.Height = Image.Height + 2 * Margin;
    // The frame starts white; each source row is then copied Margin rows down and Margin columns
    // in.
    out.Pixels.assign(static_cast<std::size_t>(out.Width) * out.Height, uint8_t{255});
    for (int y = 0; y < Image.Height; ++y)
        std::copy_n(Image.Pixels.data() + static_cast<std::size_t>(y) * Image.Width, Image.Width,
                    out.Pixels.data() + static_cast<std::size_t>(y + Margin) * out.Width + Margin);
    return out;
}

TPreparedImage PrepareForReading(const TPixelBuffer& Buffer)
{
    TPreparedImage prepared;
    TGrayImage gray = ToGray(Buffer);
    const std::vector<int> bands = NormaliseTextBands(gray);
    prepared.HasText = !bands.empty();
    if (!prepared.HasText)
        return prepared;
    prepared.Factor = UpscaleFactor(bands);
    // The margin is half the target letter height, 15 pixels; without enlargement the grey picture
    // is moved in, not copied.
    prepared.Image = AddMargin(prepared.Factor > 1.0 ? Scale(gray, prepared.Factor) : std::move(gray), TargetTextHeight / 2);
    return prepared;
}
