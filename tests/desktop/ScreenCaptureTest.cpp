#include "ScreenCapture.h"

#include "TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

// The screenshot portal leaves its picture in a file (often among the user's own pictures):
// once read, it is gone, whether or not it held a picture.
TEST(PortalPictureTest, ThePortalsFileIsReadAndThenDeleted)
{
    TTempDir dir;
    const std::string picture = dir.File("Screenshot.png");
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    const std::string other = dir.File("Screenshot-1.png");
    WriteFileBytes(other, "no picture at all");

    const QPixmap taken = TakePortalPicture(QString::fromStdString(picture));
    EXPECT_EQ(taken.size(), QSize(30, 20));
    EXPECT_EQ(taken.toImage().pixelColor(5, 5), QColor(Qt::darkCyan));
    EXPECT_FALSE(FileExists(picture));

    EXPECT_TRUE(TakePortalPicture(QString::fromStdString(other)).isNull());
    EXPECT_FALSE(FileExists(other));
}
