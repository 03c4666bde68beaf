#pragma once

#include <QImage>

#include <string>

class QLabel;

// Turns a banner picture file into a picture, choosing the decoder by the file's extension
// (any case): "gif" through giflib, "jpg" and "jpeg" through libjpeg, "bmp" and "ico" through
// Qt. Metafiles ("wmf", "emf") and other extensions are not pictures here.
class TBannerPicture
{
public:
    // Larger pictures are refused rather than decoded: a banner is a small strip, and a hostile
    // file must not be able to claim gigabytes.
    static constexpr long long MaxPixels = 1LL << 24;

    // The picture, or a null image when the file cannot be read or decoded.
    static QImage Decode(const std::string& FileName);

    // Shows the picture in Image. When the file cannot be decoded (or Image is null) nothing
    // changes and false is returned; nothing here throws.
    static bool LoadInto(QLabel* Image, const std::string& FileName);

    // The extension of FileName in lower case, without its dot.
    static std::string Extension(const std::string& FileName);

    static bool SizeAllowed(long long Width, long long Height)
    {
        return Width > 0 && Height > 0 && Width <= MaxPixels / Height;
    }
};
