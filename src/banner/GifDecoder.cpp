/*
 * Decodes the first picture of a GIF with giflib. Decode reads the records in file order and keeps
 * the transparent index from the most recent graphics control extension. At the first image
 * descriptor it hands over to ReadFrame, which draws that picture's rows onto a transparent canvas
 * the size of the logical screen. The unique_ptr with TGifCloser closes the giflib handle on every
 * return path.
 */
#include "GifDecoder.h"

#include "BannerPicture.h"

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace
{
struct TGifCloser
{
    void operator()(GifFileType* Gif) const
    {
        int error = 0;
        // The close error is ignored because every caller has already chosen its result.
        DGifCloseFile(Gif, &error);
    }
};

// Reads the picture whose descriptor has just been read onto a transparent canvas of the
// logical screen's size.
QImage ReadFrame(GifFileType* Gif, int Transparent)
{
    const GifImageDesc& desc = Gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : Gif->SColorMap;
    if (!map || !map->Colors || desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0)
        return QImage();
    int width = Gif->SWidth;
    int height = Gif->SHeight;
    if (width <= 0 || height <= 0)
    {
        // Some writers leave the screen size out; the picture then sets it.
        width = desc.Left + desc.Width;
        height = desc.Top + desc.Height;
    }
    // Both sizes are checked because a picture's own size may exceed the screen size it sits on.
    if (!TBannerPicture::SizeAllowed(width, height) || !TBannerPicture::SizeAllowed(desc.Width, desc.Height))
        return QImage();

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);

    // An interlaced picture sends every 8th row from 0, every 8th from 4, every 4th from 2,
    // then every 2nd from 1.
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(desc.Height));
    if (desc.Interlace)
    {
        static const int start[] = {0, 4, 2, 1};
        static const int step[] = {8, 8, 4, 2};
        // For a 10-row picture the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: ten rows,
        // each row once.
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < desc.Height; y += step[pass])
                rows.push_back(y);
    }
    else
        for (int y = 0; y < desc.Height; ++y)
            rows.push_back(y);

    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (int y : rows)
    {
        // DGifGetLine returns rows in stream order, so rows maps each read onto its place in the
        // picture.
        if (DGifGetLine(Gif, line.data(), desc.Width) == GIF_ERROR)
            return QImage();
        const int canvasY = desc.Top + y;
        // Rows that fall below the canvas must still be read to keep the stream in step; they are
        // then dropped.
        if (canvasY >= height)
            continue;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(canvasY));
        for (int x = 0; x < desc.Width; ++x)
        {
            const int canvasX = desc.Left + x;
            const int index = line[static_cast<std::size_t>(x)];
            // Pixels that are off the canvas, transparent or outside the colour map are left
            // transparent.
            if (canvasX >= width || index == Transparent || index >= map->ColorCount)
                continue;
            const GifColorType& colour = map->Colors[index];
            out[canvasX] = qRgb(colour.Red, colour.Green, colour.Blue);
        }
    }
    return image;
}
} // namespace

QImage TGifDecoder::Decode(const std::string& FileName)
{
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpenFileName(FileName.c_str(), &error));
    if (!gif)
        return QImage();

    // NO_TRANSPARENT_COLOR matches no pixel index, so without a control block every pixel is
    // drawn.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;)
    {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return QImage();
        switch (type)
        {
        case EXTENSION_RECORD_TYPE:
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return QImage();
            GraphicsControlBlock control;
            // block[0] is the length of the sub-block, and its data follows it.
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            // The remaining sub-blocks must be consumed before the next record type can be read.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return QImage();
            break;
        }
        case IMAGE_DESC_RECORD_TYPE:
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                return QImage();
            // Only this first picture is read; any frames after it are ignored.
            return ReadFrame(gif.get(), transparent);
        case TERMINATE_RECORD_TYPE:
            return QImage(); // a GIF without a picture
        default:
            break;
        }
    }
}
