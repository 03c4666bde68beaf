/*
 * Checks how TAreaPicker turns a rectangle in screen points into one in the picture's device
 * pixels, clipped to the picture, and that dragging over the shown picker passes that part of the
 * picture to OnPicked and then hides the picker.
 */
#include "AreaPicker.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

TEST(AreaPickerTest, DeviceRectScalesAndClipsToThePicture)
{
    const struct {
        QRect Points;
        qreal Ratio;
        QRect Device;
    } cases[] = {
        {QRect(10, 20, 100, 50), 1.0, QRect(10, 20, 100, 50)},
        {QRect(10, 20, 100, 50), 2.0, QRect(20, 40, 200, 100)},
        // Fractional scales take every device pixel the points touch.
        {QRect(3, 3, 5, 5), 1.5, QRect(4, 4, 8, 8)},
        {QRect(350, 250, 100, 100), 1.0, QRect(350, 250, 50, 50)},
        {QRect(-20, -20, 30, 30), 2.0, QRect(0, 0, 20, 20)},
        {QRect(500, 500, 10, 10), 1.0, QRect()},
    };
    // For 1.5, points 3 to 8 become 4.5 to 12 and widen to 4 to 12, so 4,4 8x8. The 350,250 case
    // is clipped at the 400 by 300 picture's edges to 50 by 50.
    for (const auto& c : cases)
        EXPECT_EQ(TAreaPicker::DeviceRect(c.Points, c.Ratio, QSize(400, 300)), c.Device)
            << c.Points.x() << "," << c.Points.y() << " " << c.Points.width() << "x" << c.Points.height() << " at "
            << c.Ratio;
}

// A screen scaled by two: a rectangle dragged over 50 x 20 points gives 100 x 40 pixels of the
// picture, taken from the right place.
TEST(AreaPickerTest, ADragOnADoubledScreenGivesTheAreaAtFullResolution)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize points = screen->geometry().size();
    // At ratio 2, the red block at 200,100 of 100 by 40 device pixels covers points 100,50 of 50
    // by 20.
    QPixmap picture(points * 2);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(200, 100, 100, 40), Qt::red);
    }
    picture.setDevicePixelRatio(2.0);

    TAreaPicker picker(picture, screen);
    QImage picked;
    bool cancelled = false;
    picker.OnPicked = [&](const QImage& Area) { picked = Area; };
    picker.OnCancelled = [&] { cancelled = true; };
    picker.show();
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QTest::mouseMove(&picker, QPoint(120, 60));
    // Press at 100,50 and release at 150,70 span 50 by 20 points, which is exactly the red block.
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(150, 70));

    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(picker.isVisible());
    ASSERT_EQ(picked.size(), QSize(100, 40));
    EXPECT_EQ(picked.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picked.pixelColor(99, 39), QColor(Qt::red));
}
