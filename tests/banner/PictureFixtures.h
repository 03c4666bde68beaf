#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <gif_lib.h>

#include <stdexcept>
#include <string>
#include <vector>

// Small pictures made on the spot for the banner tests.

struct TGifFrame
{
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Interlace = false;
    int Transparent = NO_TRANSPARENT_COLOR;
    std::vector<std::vector<int>> Rows; // palette indices, top to bottom
};

namespace PictureFixtures
{
inline int AppendBytes(GifFileType* Gif, const GifByteType* Data, int Length)
{
    static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Data), Length);
    return Length;
}

// A GIF with a global palette (its size a power of two) and the given frames.
inline std::string MakeGif(int ScreenWidth, int ScreenHeight, const std::vector<QColor>& Palette,
                           const std::vector<TGifFrame>& Frames)
{
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, &AppendBytes, &error);
    if (!gif)
        throw std::runtime_error("EGifOpen");
    std::vector<GifColorType> colours;
    for (const QColor& c : Palette)
        colours.push_back({static_cast<GifByteType>(c.red()), static_cast<GifByteType>(c.green()),
                           static_cast<GifByteType>(c.blue())});
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, ScreenWidth, ScreenHeight, 8, 0, map) == GIF_OK;
    for (const TGifFrame& frame : Frames)
    {
        if (!ok)
            break;
        if (frame.Transparent != NO_TRANSPARENT_COLOR)
        {
            GraphicsControlBlock control{};
            control.TransparentColor = frame.Transparent;
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&control, extension);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, frame.Left, frame.Top, frame.Width, frame.Height,
                                    frame.Interlace, nullptr) == GIF_OK;
        // The encoder writes rows in the order given; an interlaced picture wants them pass by pass.
        std::vector<int> order;
        if (frame.Interlace)
        {
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < frame.Height; y += step[pass])
                    order.push_back(y);
        }
        else
            for (int y = 0; y < frame.Height; ++y)
                order.push_back(y);
        for (int y : order)
        {
            std::vector<GifPixelType> line(frame.Rows[y].begin(), frame.Rows[y].end());
            ok = ok && EGifPutLine(gif, line.data(), frame.Width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        throw std::runtime_error("cannot write the test GIF");
    return bytes;
}

// A one-frame GIF of W x H whose row y is palette colour y % palette size.
inline std::string StripedGif(int Width, int Height, const std::vector<QColor>& Palette)
{
    TGifFrame frame;
    frame.Width = Width;
    frame.Height = Height;
    for (int y = 0; y < Height; ++y)
        frame.Rows.push_back(std::vector<int>(Width, y % static_cast<int>(Palette.size())));
    return MakeGif(Width, Height, Palette, {frame});
}

// Any picture format Qt can write (jpg, bmp, ico).
inline std::string Encode(const QImage& Image, const char* Format, int Quality = 95)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    writer.setQuality(Quality);
    if (!writer.write(Image))
        throw std::runtime_error("cannot write the test picture");
    return data.toStdString();
}

// The left half red, the right half blue.
inline QImage TwoColourImage(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, x < Width / 2 ? qRgb(220, 20, 20) : qRgb(20, 20, 220));
    return image;
}

// Within a few steps of each channel: what survives lossy compression.
inline bool Near(QRgb Actual, QRgb Expected, int Tolerance = 24)
{
    return std::abs(qRed(Actual) - qRed(Expected)) <= Tolerance &&
           std::abs(qGreen(Actual) - qGreen(Expected)) <= Tolerance &&
           std::abs(qBlue(Actual) - qBlue(Expected)) <= Tolerance;
}
} // namespace PictureFixtures
