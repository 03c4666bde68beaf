/*
 * Tests the text reader and the helpers that prepare its images. A single reader, shared by the
 * whole suite, reads screen text drawn with QPainter, small text on both light and dark grounds,
 * and areas that hold no text. A reader over an empty folder must throw and keep no language. The
 * pure helpers are checked against fixed cases: flipping light-on-dark bands, picking an upscale
 * factor, and joining wrapped lines.
 */
#include "ImagePreparation.h"
#include "ReadingLanguage.h"
#include "ScreenTextLines.h"
#include "TempDir.h"
#include "TextReader.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Builds the buffer from the image's own bits pointer, so the QImage must stay alive while the
// buffer is read. Format_RGB32 stores each pixel as 0xffRRGGBB, which on a little-endian machine
// lies in memory as B, G, R, X, hence Bgrx32.
TPixelBuffer View(const QImage& Image)
{
    // The row stride is passed on its own instead of being assumed to be Width*4, and Qt's
    // qsizetype is narrowed to int.
    return {Image.constBits(), Image.width(), Image.height(), static_cast<int>(Image.bytesPerLine()),
            TPixelFormat::Bgrx32};
}

QImage Blank(int Width, int Height, QColor Colour)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Colour);
    return image;
}

QImage OneLine(const QString& Text, int PixelSize, QColor Ink, QColor Ground)
{
    // The image is one PixelSize per character wide and two PixelSize high. For example, "Some
    // words" at 20 pixels gives a 200×40 image.
    QImage image = Blank(PixelSize * Text.size(), PixelSize * 2, Ground);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(PixelSize);
    painter.setFont(font);
    painter.setPen(Ink);
    // The text starts half a letter in from the left edge and is centred vertically, so no glyph
    // touches a border.
    painter.drawText(image.rect().adjusted(PixelSize / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Text);
    return image;
}

QString Folded(const std::string& Text)
{
    // Expectations are compared in FoldBlanks form, so the reader's output is passed through the
    // same function.
    return FoldBlanks(QString::fromStdString(Text));
}

} // namespace

// One engine for the whole program: loading it is the slow part. It goes before the program
// ends, while Tesseract's own shared data is still there to take its parts back.
class TextReaderTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the engine loads a single time for all the
    // TEST_F cases.
    static void SetUpTestSuite() { Shared = new TTextReader(TessdataFolder()); }
    static void TearDownTestSuite()
    {
        delete Shared;
        Shared = nullptr;
    }
    static TTextReader& Reader() { return *Shared; }

    static TTextReader* Shared;
};

// Out-of-class definition of the static pointer. It stays null outside the suite's lifetime.
TTextReader* TextReaderTest::Shared = nullptr;

TEST_F(TextReaderTest, ReadsLinesOfTwoSizesInBothPolarities)
{
    // The height comes from ScreenTextHeight so that every line PaintScreenTextLines draws fits in
    // the image.
    QImage image = Blank(600, ScreenTextHeight(), Qt::white);
    QPainter painter(&image);
    PaintScreenTextLines(painter, image.rect());
    painter.end();
    EXPECT_EQ(Folded(Reader().Read(View(image), "eng")), ScreenTextWords());
    // A successful Read leaves the language it loaded on record.
    EXPECT_EQ(Reader().LoadedLanguage(), "eng");
}

TEST_F(TextReaderTest, SmallTextIsEnlargedBeforeReading)
{
    // Nine-pixel letters are read with stray marks unless enlarged first.
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog 12345.");
    EXPECT_EQ(Folded(Reader().Read(View(OneLine(text, 9, Qt::black, Qt::white)), "eng")), text);
    // Light ink on a dark blue ground must read the same as dark ink on white.
    EXPECT_EQ(Folded(Reader().Read(View(OneLine(text, 9, Qt::white, QColor(0, 0, 90))), "eng")), text);
}

TEST_F(TextReaderTest, AnAreaWithoutTextReadsNothing)
{
    // A white ground, a near-black ground and a mid-tone ground. On failure the colour's name is
    // printed.
    for (QColor ground : {QColor(Qt::white), QColor(20, 20, 20), QColor(120, 160, 200)})
        EXPECT_EQ(Reader().Read(View(Blank(300, 80, ground)), "eng"), "") << ground.name().toStdString();
    // A mere frame line is no text either.
    QImage framed = Blank(300, 80, Qt::white);
    // A 2-pixel black rule across the full width at row 40. The temporary QPainter is destroyed at
    // the semicolon, so painting is finished before the read.
    QPainter(&framed).fillRect(0, 40, 300, 2, Qt::black);
    EXPECT_EQ(Reader().Read(View(framed), "eng"), "");
}

TEST(TextReaderLoadTest, ALanguageThatCannotBeLoadedThrows)
{
    TTempDir empty;
    // Construction over a folder with no language data must not throw, because it sits outside
    // EXPECT_THROW. The failure shows only at the first Read.
    TTextReader reader(empty.Path());
    const QImage image = OneLine(QStringLiteral("Some words"), 20, Qt::black, Qt::white);
    EXPECT_THROW(reader.Read(View(image), "eng"), std::runtime_error);
    // A failed load leaves no language recorded.
    EXPECT_EQ(reader.LoadedLanguage(), "");
}

TEST(ImagePreparationTest, LightTextOnDarkBandsBecomesDarkOnLight)
{
    // A 40×30 image. Rows 0-9 are 250 with dark ink (10) at x=7 in rows 3-5. Rows 10-29 are 10,
    // with light ink (250) at x=7 in rows 12-13.
    TGrayImage image;
    image.Width = 40;
    image.Height = 30;
    // Rows 0-9 light ground with dark ink, 10-19 dark ground with light ink, 20-29 plain dark.
    image.Pixels.assign(40 * 30, 250);
    for (int y = 10; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.Pixels[y * 40 + x] = 10;
    for (int y : {3, 4, 5})
        image.Pixels[y * 40 + 7] = 10;
    for (int y : {12, 13})
        image.Pixels[y * 40 + 7] = 250;

    // One ink height per band, in band order: 3 rows of dark ink, then 2 rows of light ink.
    EXPECT_EQ(NormaliseTextBands(image), (std::vector<int>{3, 2}));
    EXPECT_EQ(image.At(0, 0), 250);
    EXPECT_EQ(image.At(7, 4), 10);
    // Flipped pixels become 255 minus their value, so the ground of 10 reads 245 and the ink of
    // 250 reads 5.
    EXPECT_EQ(image.At(0, 12), 245) << "the dark ground of the band turned light";
    EXPECT_EQ(image.At(7, 12), 5) << "and its light ink dark";
    EXPECT_EQ(image.At(0, 25), 245) << "plain dark rows turn light";
}

TEST(ImagePreparationTest, UpscaleFactorAimsAtTheTargetHeight)
{
    // The cases fit a target of 30 pixels. A 15-pixel band doubles, bands of 30 or more are never
    // shrunk, a 4-pixel band is capped at MaxUpscale, and an empty list gives 1.
    const struct {
        std::vector<int> Bands;
        double Factor;
    } cases[] = {
        {{}, 1.0},
        {{15}, 2.0},
        {{30}, 1.0},
        {{60}, 1.0},
        {{4}, MaxUpscale},
        {{10, 15, 40}, 2.0}, // the median band
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(UpscaleFactor(c.Bands), c.Factor) << ::testing::PrintToString(c.Bands);
}

TEST(ParagraphTextTest, WrappedLinesJoinAndParagraphsStay)
{
    // Lines that hold only blanks are dropped. A single newline inside a paragraph becomes a
    // space, any run of blank lines becomes one newline, and surrounding spaces and a form feed
    // are trimmed.
    const struct {
        const char* Lines;
        const char* Text;
    } cases[] = {
        {"", ""},
        {" \n\n \t\n", ""},
        {"One line\n", "One line"},
        {"A sentence wrapped\nover two lines.\n", "A sentence wrapped over two lines."},
        {"First paragraph\n\nSecond one\nwrapped\n\n\n", "First paragraph\nSecond one wrapped"},
        {"  padded  \n\f", "padded"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParagraphText(c.Lines), c.Text) << c.Lines;
}
