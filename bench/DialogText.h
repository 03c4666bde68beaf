/*
 * Paints a fixed English error message onto a freshly filled image and returns it, so every
 * reading benchmark sees the same pixels from one call.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

// The picture the reading benchmarks read: 600 x 200 pixels of dialog-like text, eight lines of
// 13-pixel letters, dark on light.
inline QImage DialogText()
{
    // RGBX keeps four bytes a pixel with the fourth unused, so the image is opaque throughout.
    QImage image(600, 200, QImage::Format_RGBX8888);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    const char* lines[] = {
        "The settings could not be saved because the folder",
        "is not writable. Choose another folder or ask the",
        "administrator of this computer for the rights to",
        "write there, then try again.",
        "Your changes are kept until you close the window.",
        "Details: permission denied while writing the file",
        "preferences.conf in the configuration folder of",
        "the current user.",
    };
    // Each line gets a 24-pixel band with its text centred: the eighth band ends at 6 + 8 × 24 =
    // 198, inside the 200-pixel height.
    int top = 6;
    for (const char* line : lines) {
        painter.drawText(QRect(10, top, 580, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(line));
        top += 24;
    }
    return image;
}
