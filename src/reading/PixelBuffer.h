#pragma once

#include <cstdint>
#include <vector>

// The byte order of one pixel in memory.
enum class TPixelFormat {
    Gray8,  // one byte of luminance
    Rgb24,  // R, G, B
    Bgrx32, // B, G, R, and a byte that is ignored (a little-endian 0xAARRGGBB word)
    Rgbx32, // R, G, B, and a byte that is ignored
};

// A picture that the caller owns: Height rows of Width pixels, BytesPerLine apart.
struct TPixelBuffer {
    const uint8_t* Data = nullptr;
    int Width = 0;
    int Height = 0;
    int BytesPerLine = 0;
    TPixelFormat Format = TPixelFormat::Gray8;
};

// An 8-bit grey picture with rows Width bytes apart.
struct TGrayImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    uint8_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
};
