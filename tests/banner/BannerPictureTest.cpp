#include "BannerPicture.h"

#include "PictureFixtures.h"
#include "TempDir.h"

#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace
{
const std::vector<QColor> Palette4{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};

QImage DecodeBytes(const TTempDir& Dir, const std::string& Name, const std::string& Bytes)
{
    WriteFileBytes(Dir.File(Name), Bytes);
    return TBannerPicture::Decode(Dir.File(Name));
}
} // namespace

TEST(BannerPicture, GifColoursTransparencyAndFramePlacement)
{
    TTempDir dir;
    // A 4 x 3 screen holding a 2 x 2 frame at (1, 1) whose index 3 is transparent.
    TGifFrame frame;
    frame.Left = 1;
    frame.Top = 1;
    frame.Width = 2;
    frame.Height = 2;
    frame.Transparent = 3;
    frame.Rows = {{0, 1}, {2, 3}};
    const QImage image = DecodeBytes(dir, "temp.gif", MakeGif(4, 3, Palette4, {frame}));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1, 2), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0); // the transparent index
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // outside the frame
}

TEST(BannerPicture, InterlacedGifRowsLandInTheirPlace)
{
    TTempDir dir;
    const std::vector<QColor> palette{QColor(0, 0, 0),   QColor(10, 0, 0),  QColor(20, 0, 0),
                                      QColor(30, 0, 0),  QColor(40, 0, 0),  QColor(50, 0, 0),
                                      QColor(60, 0, 0),  QColor(70, 0, 0),  QColor(80, 0, 0),
                                      QColor(90, 0, 0),  QColor(100, 0, 0), QColor(110, 0, 0),
                                      QColor(120, 0, 0), QColor(130, 0, 0), QColor(140, 0, 0),
                                      QColor(150, 0, 0)};
    TGifFrame frame;
    frame.Width = 2;
    frame.Height = 11; // touches every pass, with a partial last group
    frame.Interlace = true;
    for (int y = 0; y < frame.Height; ++y)
        frame.Rows.push_back({y, y});
    const QImage image = DecodeBytes(dir, "temp.gif", MakeGif(2, 11, palette, {frame}));
    ASSERT_EQ(image.size(), QSize(2, 11));
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(qRed(image.pixel(1, y)), y * 10) << "row " << y;
}

TEST(BannerPicture, AnimatedGifShowsItsFirstFrame)
{
    TTempDir dir;
    TGifFrame first, second;
    first.Width = second.Width = 2;
    first.Height = second.Height = 1;
    first.Rows = {{0, 0}};
    second.Rows = {{2, 2}};
    const QImage image = DecodeBytes(dir, "temp.gif", MakeGif(2, 1, Palette4, {first, second}));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(BannerPicture, JpegBmpAndIconDecodeByTheirExtension)
{
    TTempDir dir;
    const QImage source = TwoColourImage(16, 8);
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(QColor(128, 128, 128));
    const struct
    {
        const char* Name;
        std::string Bytes;
        QRgb Left, Right;
    } rows[] = {
        {"temp.jpg", Encode(source, "jpg"), qRgb(220, 20, 20), qRgb(20, 20, 220)},
        {"temp.JPEG", Encode(source, "jpg"), qRgb(220, 20, 20), qRgb(20, 20, 220)},
        {"grey.jpg", Encode(grey, "jpg"), qRgb(128, 128, 128), qRgb(128, 128, 128)},
        {"temp.bmp", Encode(source, "bmp"), qRgb(220, 20, 20), qRgb(20, 20, 220)},
        {"temp.ico", Encode(source, "ico"), qRgb(220, 20, 20), qRgb(20, 20, 220)},
        {"temp.GIF", StripedGif(16, 8, {QColor(220, 20, 20), QColor(220, 20, 20)}), qRgb(220, 20, 20),
         qRgb(220, 20, 20)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const QImage image = DecodeBytes(dir, row.Name, row.Bytes);
        ASSERT_EQ(image.size(), QSize(16, 8));
        EXPECT_TRUE(Near(image.pixel(2, 4), row.Left)) << std::hex << image.pixel(2, 4);
        EXPECT_TRUE(Near(image.pixel(13, 4), row.Right)) << std::hex << image.pixel(13, 4);
    }
}

TEST(BannerPicture, WhatCannotBeDecodedGivesNoPicture)
{
    TTempDir dir;
    const std::string gif = StripedGif(8, 8, Palette4);
    const std::string jpeg = Encode(TwoColourImage(32, 32), "jpg");
    std::string hugeScreen = gif;
    hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = '\xff'; // 65535 x 65535
    // The tables without the scan that would hold the picture.
    const std::string headersOnlyJpeg = jpeg.substr(0, jpeg.find("\xff\xda"));
    const struct
    {
        const char* Name;
        std::string Bytes;
    } rows[] = {
        {"noise.gif", "GIF89a this is no picture"},
        {"noise.jpg", "\xff\xd8\xff not really"},
        {"noise.jpeg", std::string(64, '\0')},
        {"noise.bmp", "BM nonsense"},
        {"noise.ico", std::string(10, '\x01')},
        {"empty.gif", ""},
        {"cut.gif", gif.substr(0, gif.size() / 2)},
        {"headers-only.jpg", headersOnlyJpeg},
        {"huge.gif", hugeScreen},
        {"picture.wmf", gif}, // metafiles have no decoder here
        {"picture.emf", gif},
        {"picture.png", Encode(TwoColourImage(4, 4), "png")}, // not among the banner's formats
        {"picture", gif},
        {"gif-in-jpeg-clothes.jpg", gif},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(DecodeBytes(dir, row.Name, row.Bytes).isNull());
    }
    EXPECT_TRUE(TBannerPicture::Decode(dir.File("missing.gif")).isNull());
}

TEST(BannerPicture, LoadIntoChangesTheLabelOnlyForAPicture)
{
    TTempDir dir;
    WriteFileBytes(dir.File("good.gif"), StripedGif(5, 3, Palette4));
    WriteFileBytes(dir.File("bad.gif"), "GIF89a broken");
    QLabel label;

    ASSERT_TRUE(TBannerPicture::LoadInto(&label, dir.File("good.gif")));
    EXPECT_EQ(label.pixmap().size(), QSize(5, 3));
    const qint64 shown = label.pixmap().cacheKey();

    EXPECT_FALSE(TBannerPicture::LoadInto(&label, dir.File("bad.gif")));
    EXPECT_EQ(label.pixmap().cacheKey(), shown);
    EXPECT_FALSE(TBannerPicture::LoadInto(nullptr, dir.File("good.gif")));
}
