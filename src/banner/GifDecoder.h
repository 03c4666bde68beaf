#pragma once

#include <QImage>

#include <string>

// Decodes the first picture of a GIF file with giflib. Pixels of the transparent colour stay
// transparent; an animated GIF shows its first frame.
class TGifDecoder
{
public:
    // A null image when the file is no GIF, is damaged or too large.
    static QImage Decode(const std::string& FileName);
};
