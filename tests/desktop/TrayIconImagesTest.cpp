/*
 * Checks the committed command and tray pictures. Each must decode at its expected square size and
 * be neither mostly empty nor fully filled. Within each set the frames must all differ, and only
 * tray frame 4 may contain strong red pixels. Files are found relative to this source file's path,
 * and each image is converted to ARGB32 so alpha and colour are read the same way for every file.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

// The committed pictures, as the generator script wrote them: the program embeds these files.

namespace {

QString ImagePath(const QString& Name)
{
    // __FILE__ is this source's path, so two steps up from tests/desktop reach the repository
    // root; the sources must be present where the test runs.
    QDir dir = QFileInfo(QStringLiteral(__FILE__)).absoluteDir(); // tests/desktop
    dir.cdUp();
    dir.cdUp();
    return dir.filePath(QStringLiteral("resources/images/") + Name);
}

QImage Load(const QString& Name)
{
    QImage image(ImagePath(Name));
    // A missing or undecodable file gives a null image, and converting it keeps it null, so the
    // isNull assertion below catches it.
    return image.convertToFormat(QImage::Format_ARGB32);
}

int CountPixels(const QImage& Image, bool (*Test)(QRgb))
{
    int count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            count += Test(Image.pixel(x, y)) ? 1 : 0;
    return count;
}

bool Opaque(QRgb P)
{
    // Half-transparent or more counts as opaque.
    return qAlpha(P) >= 128;
}

bool Transparent(QRgb P)
{
    return qAlpha(P) == 0;
}

bool Red(QRgb P)
{
    // Only a saturated, nearly opaque red passes: 255,40,40 at full alpha counts, while orange
    // 255,150,0 does not because green exceeds 90.
    return qAlpha(P) >= 200 && qRed(P) >= 180 && qGreen(P) <= 90 && qBlue(P) <= 90;
}

struct TImageSet
{
    const char* Prefix;
    int Count;
};

} // namespace

TEST(TrayIconImages, EveryImageDecodesAtItsSizeAndIsNotBlank)
{
    struct TRow
    {
        QString Name;
        int Size;
    };
    std::vector<TRow> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({QStringLiteral("cmd%1.png").arg(i), 16});
    for (int i = 0; i < 14; ++i)
        rows.push_back({QStringLiteral("tray%1.png").arg(i), 16});
    rows.push_back({QStringLiteral("parlino.png"), 64});

    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name.toStdString());
        const QImage image = Load(row.Name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(row.Size, row.Size));
        const int area = row.Size * row.Size;
        // At least a quarter must be opaque: 64 of 256 pixels for a 16 px icon, 1024 of 4096 for
        // the 64 px one; four fully transparent pixels rule out a filled square.
        EXPECT_GE(CountPixels(image, Opaque), area / 4);
        EXPECT_GE(CountPixels(image, Transparent), 4);
    }
}

TEST(TrayIconImages, ImagesAreDistinctAndOnlyFrameFourCarriesTheFailureMark)
{
    for (const TImageSet& set : {TImageSet{"cmd", 10}, TImageSet{"tray", 14}}) {
        std::vector<QImage> images;
        for (int i = 0; i < set.Count; ++i)
            images.push_back(Load(QStringLiteral("%1%2.png").arg(QLatin1String(set.Prefix)).arg(i)));
        // Every pair is compared once: 45 pairs for the 10 cmd images, 91 for the 14 tray images.
        for (int i = 0; i < set.Count; ++i)
            for (int j = i + 1; j < set.Count; ++j)
                EXPECT_NE(images[i], images[j]) << set.Prefix << i << " and " << set.Prefix << j;
    }

    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const int red = CountPixels(Load(QStringLiteral("tray%1.png").arg(i)), Red);
        if (i == 4)
            EXPECT_GE(red, 12);
        else
            EXPECT_EQ(red, 0);
    }
}
