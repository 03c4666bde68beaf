#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include <vector>

// Known lines of text as a screen shows them: a common sans-serif face in a small and a large
// size, dark on light and light on dark, one bar per line.
struct TScreenTextLine {
    QString Text;
    int PixelSize;
    bool LightOnDark;
};

inline const std::vector<TScreenTextLine>& ScreenTextLines()
{
    static const std::vector<TScreenTextLine> lines = {
        {QStringLiteral("The quick brown fox jumps over the lazy dog."), 12, false},
        {QStringLiteral("Reading words off the screen"), 22, false},
        {QStringLiteral("Seven silver spoons lay on the table."), 12, true},
        {QStringLiteral("Good morning from the big window"), 22, true},
    };
    return lines;
}

inline constexpr int ScreenTextBarHeight(int PixelSize)
{
    return PixelSize * 2;
}

// The height that PaintScreenTextLines fills.
inline int ScreenTextHeight()
{
    int height = 0;
    for (const TScreenTextLine& line : ScreenTextLines())
        height += ScreenTextBarHeight(line.PixelSize);
    return height;
}

// The lines' words joined by single blanks.
inline QString ScreenTextWords()
{
    QStringList words;
    for (const TScreenTextLine& line : ScreenTextLines())
        words << line.Text;
    return words.join(QLatin1Char(' '));
}

// Paints the lines into Area, top down; the rest of Area is left as it is.
inline void PaintScreenTextLines(QPainter& Painter, const QRect& Area)
{
    int top = Area.top();
    for (const TScreenTextLine& line : ScreenTextLines()) {
        const QRect bar(Area.left(), top, Area.width(), ScreenTextBarHeight(line.PixelSize));
        const QColor dark(30, 30, 40);
        const QColor light(245, 245, 240);
        Painter.fillRect(bar, line.LightOnDark ? dark : light);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(line.PixelSize);
        Painter.setFont(font);
        Painter.setPen(line.LightOnDark ? light : dark);
        Painter.drawText(bar.adjusted(line.PixelSize, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line.Text);
        top += bar.height();
    }
}

// Blanks of every kind folded to single blanks, none at the ends.
inline QString FoldBlanks(const QString& Text)
{
    return Text.simplified();
}
