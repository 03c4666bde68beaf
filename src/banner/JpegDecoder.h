#pragma once

#include <QImage>

#include <string>

// Decodes a JPEG file with libjpeg (greyscale, colour and CMYK pictures).
class TJpegDecoder
{
public:
    // A null image when the file is no JPEG, is damaged beyond decoding or too large.
    static QImage Decode(const std::string& FileName);
};
