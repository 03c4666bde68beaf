/*
 * Tests TReadingWorker, which reads text from a pixel buffer on its own thread and reports a
 * TReadingResult through OnDone only when the dispatcher is pumped. One suite-wide worker uses a
 * temporary data folder holding only English. Each test renders text with QPainter, hands it over
 * as a BGRX view, and pumps until the worker is no longer busy. Further tests cover a new Read
 * replacing one in progress, a blank area, destruction mid-read, and a folder without data.
 */
#include "PumpDispatcher.h"
#include "ReadingLanguage.h"
#include "ReadingWorker.h"
#include "ScreenTextLines.h"
#include "TempDir.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The image is 24 pixels wide per character plus 20, filled white, with black 20-pixel text placed
// 10 pixels in and centred vertically.
QImage Picture(const QString& Text, int Height = 40)
{
    QImage image(24 * Text.size() + 20, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Text);
    return image;
}

// The buffer points at the image's own bits with its own row stride; Format_RGB32 is described to
// the worker as Bgrx32.
TPixelBuffer View(const QImage& Image)
{
    return {Image.constBits(), Image.width(), Image.height(), static_cast<int>(Image.bytesPerLine()),
            TPixelFormat::Bgrx32};
}

} // namespace

// One worker, and so one engine, for the whole program; its language data is English alone.
class ReadingWorkerTest : public ::testing::Test
{
protected:
    // The real English data is linked into the temporary folder, so the engine loads English and
    // nothing else.
    static void SetUpTestSuite()
    {
        Tessdata = new TTempDir;
        std::filesystem::create_symlink(std::filesystem::path(TessdataFolder()) / "eng.traineddata",
                                        Tessdata->File("eng.traineddata"));
        Dispatcher = std::make_shared<TPumpDispatcher>();
        Worker = new TReadingWorker(Dispatcher, Tessdata->Path());
    }

    // The worker is deleted before the folder whose path it was given.
    static void TearDownTestSuite()
    {
        delete Worker;
        delete Tessdata;
    }

    void SetUp() override
    {
        // OnDone is replaced for each test, because the worker is shared and each result must land
        // in the running test's Results.
        Worker->OnDone = [this](const TReadingResult& Result) { Results.push_back(Result); };
    }

    bool WaitUntilDone()
    {
        // The test fails if the worker is still busy when 20 seconds of pumping have passed.
        return Dispatcher->PumpUntil([] { return !Worker->Busy(); }, std::chrono::seconds(20));
    }

    static TTempDir* Tessdata;
    static std::shared_ptr<TPumpDispatcher> Dispatcher;
    static TReadingWorker* Worker;
    std::vector<TReadingResult> Results;
};

TTempDir* ReadingWorkerTest::Tessdata = nullptr;
std::shared_ptr<TPumpDispatcher> ReadingWorkerTest::Dispatcher;
TReadingWorker* ReadingWorkerTest::Worker = nullptr;

TEST_F(ReadingWorkerTest, ReadsOnItsOwnThreadAndReportsThroughTheDispatcher)
{
    const QImage image = Picture(QStringLiteral("Hello there"));
    Worker->Read(View(image), "en");
    // Busy is true right after Read returns.
    EXPECT_TRUE(Worker->Busy());
    EXPECT_TRUE(Results.empty()) << "nothing is reported before the dispatcher runs it";
    ASSERT_TRUE(WaitUntilDone());
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Text, "Hello there");
    EXPECT_EQ(Results[0].Hint, "");
    EXPECT_EQ(Results[0].Error, "");
}

TEST_F(ReadingWorkerTest, ALanguageWithoutDataIsReadAsEnglishWithAHint)
{
    const QImage image = Picture(QStringLiteral("Guten Tag"));
    // "DE" maps to data that is not in the folder, so the text is read as English and a hint comes
    // back.
    Worker->Read(View(image), "DE");
    ASSERT_TRUE(WaitUntilDone());
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Text, "Guten Tag");
    EXPECT_EQ(Results[0].Hint, "Read as English: the package tesseract-ocr-deu adds the language deu.");
}

TEST_F(ReadingWorkerTest, ANewRequestReplacesTheOneBeingRead)
{
    // A tall area of many lines takes a while; the second request comes while it is read.
    QImage many(900, 600, QImage::Format_RGB32);
    many.fill(Qt::white);
    {
        QPainter painter(&many);
        // Fills the whole 600-pixel area with strips of screen text, one strip height at a time.
        for (int top = 0; top < 600; top += ScreenTextHeight())
            PaintScreenTextLines(painter, QRect(0, top, 900, ScreenTextHeight()));
    }
    Worker->Read(View(many), "en");
    const QImage second = Picture(QStringLiteral("Second area"));
    Worker->Read(View(second), "en");
    ASSERT_TRUE(WaitUntilDone());
    // Whatever the first reading got to, only the second one's result arrives.
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Text, "Second area");
    // Nothing is left queued in the dispatcher, so the replaced reading posted nothing either.
    EXPECT_EQ(Dispatcher->Pending(), 0u);
}

TEST_F(ReadingWorkerTest, AnAreaWithoutTextGivesAnEmptyText)
{
    QImage blank(200, 60, QImage::Format_RGB32);
    // A uniform dark area with no text on it.
    blank.fill(QColor(40, 40, 40));
    Worker->Read(View(blank), "en");
    ASSERT_TRUE(WaitUntilDone());
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Text, "");
    EXPECT_EQ(Results[0].Error, "");
}

TEST(ReadingWorkerEndTest, DestroyingTheWorkerWhileItReadsNeitherHangsNorReports)
{
    auto dispatcher = std::make_shared<TPumpDispatcher>();
    bool reported = false;
    {
        // This worker uses the real data folder, not the suite's.
        TReadingWorker worker(dispatcher, TessdataFolder());
        worker.OnDone = [&](const TReadingResult&) { reported = true; };
        const QImage image = Picture(QStringLiteral("Never reported"));
        worker.Read(View(image), "en");
    }
    // Pumping after destruction must not run OnDone, and the dispatcher must report that it is
    // shut down.
    dispatcher->Pump();
    EXPECT_FALSE(reported);
    EXPECT_TRUE(dispatcher->IsShutDown());
}

TEST(ReadingWorkerEndTest, AnEngineThatCannotLoadIsReportedAsAnError)
{
    TTempDir empty;
    auto dispatcher = std::make_shared<TPumpDispatcher>();
    // The folder is empty, so the engine cannot load eng and the result carries an error instead
    // of text.
    TReadingWorker worker(dispatcher, empty.Path());
    std::vector<TReadingResult> results;
    worker.OnDone = [&](const TReadingResult& Result) { results.push_back(Result); };
    const QImage image = Picture(QStringLiteral("Some words"));
    worker.Read(View(image), "en");
    ASSERT_TRUE(dispatcher->PumpUntil([&] { return !worker.Busy(); }, std::chrono::seconds(20)));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Error, "Tesseract could not load the language eng.");
}
