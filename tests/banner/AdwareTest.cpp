/*
 * Tests TAdware, which fetches a banner picture over HTTP on a THTTPGetThread worker, stores the
 * body as temp plus the URL's extension in ProgramFolder, reports through OnProgress and
 * OnImageDone, and shows the decoded picture in the QLabel given as Image. The fixture pairs it
 * with a loopback server that plays scripted responses and records requests, a temporary folder,
 * and a label preset with a magenta pixmap whose cache key shows whether anything replaced it.
 * Load starts a transfer and refuses a second one while Busy. Each test waits for Busy to clear,
 * then checks the callbacks, the saved file, the label and the server's log. The table tests at
 * the end check the static helpers TempFileName and SplitUrl.
 */
#include "Adware.h"

#include "LoopbackHttpServer.h"
#include "PictureFixtures.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <thread>
#include <utility>

using namespace PictureFixtures;

namespace
{
// The two colours of the striped test GIFs: pixel row 0 takes the first and row 1 the second, as
// the first test checks.
const std::vector<QColor> Palette{QColor(200, 0, 0), QColor(0, 200, 0)};

// One record for each OnImageDone call.
struct TDoneCall
{
    QObject* Sender;
    std::string FileName;
    int64_t FileSize;
};

// OnGuiThread is taken at call time, so it shows which thread ran the handler.
struct TProgressCall
{
    int64_t TotalSize;
    int64_t Readed;
    bool OnGuiThread;
};

class AdwareTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Requests go straight to the loopback server, whatever the environment says.
        TLoopbackHttpServer::KeepRequestsOnLoopback();
    }

    void SetUp() override
    {
        // Pictures go to Banner, and downloads land in this test's temporary folder.
        Adware.Image = &Banner;
        Adware.ProgramFolder = Folder.Path();
        Adware.OnImageDone = [this](QObject* Sender, const std::string& FileName, int64_t FileSize) {
            Done.push_back({Sender, FileName, FileSize});
        };
        // Something to tell apart from whatever a transfer might show.
        QPixmap before(7, 7);
        before.fill(Qt::magenta);
        Banner.setPixmap(before);
        // A pixmap's cache key changes when another pixmap is set, so BannerUnchanged only needs
        // this number.
        Shown = Banner.pixmap().cacheKey();
    }

    // Serves Response at Path and loads it.
    void LoadFrom(const std::string& Path, TLoopbackResponse Response)
    {
        Server.SetResponse(Path, std::move(Response));
        Adware.ImageURL = Server.Url(Path);
        ASSERT_TRUE(Adware.Load());
        ASSERT_TRUE(WaitIdle());
    }

    bool WaitIdle(int Ms = 10000)
    {
        // qWaitFor keeps the event loop turning, so callbacks that the worker posts to this thread
        // run while the test waits, for up to 10 s.
        return QTest::qWaitFor([this] { return !Adware.Busy(); }, Ms);
    }

    bool BannerUnchanged() const { return Banner.pixmap().cacheKey() == Shown; }

    // Members are destroyed in reverse order, so Adware goes first, while the server and folder it
    // may still use exist.
    TTempDir Folder;
    TLoopbackHttpServer Server;
    QLabel Banner;
    TAdware Adware;
    // The cache key of the pixmap the label is expected to keep.
    qint64 Shown = 0;
    std::vector<TDoneCall> Done;
};
} // namespace

TEST_F(AdwareTest, ContentLengthMatchingTheBodyLoadsTheGif)
{
    const std::string gif = StripedGif(6, 2, Palette);
    LoadFrom("/ads/banner.gif", TLoopbackResponse::Ok(gif));

    ASSERT_EQ(Done.size(), 1u);
    EXPECT_EQ(Done[0].Sender, &Adware);
    // The saved name takes ".gif" from the URL's file name.
    EXPECT_EQ(Done[0].FileName, Folder.File("temp.gif"));
    EXPECT_EQ(Done[0].FileSize, static_cast<int64_t>(gif.size()));
    EXPECT_EQ(ReadFileBytes(Folder.File("temp.gif")), gif);
    const QImage shown = Banner.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(6, 2));
    // Row 0 of the 6×2 picture has the first palette colour and row 1 the second.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(shown.pixel(0, 1), qRgb(0, 200, 0));

    ASSERT_EQ(Server.RequestCount(), 1u);
    const TLoopbackRequest request = Server.Requests()[0];
    EXPECT_EQ(request.RequestLine, "GET /ads/banner.gif HTTP/1.0");
    EXPECT_EQ(request.Header("Accept"), "*/*");
    EXPECT_EQ(request.Header("User-Agent"), "Morvane TAdware Component");
    EXPECT_EQ(request.Header("Pragma"), "no-cache"); // UseCache is false by default
    EXPECT_FALSE(request.HasHeader("Referer"));
    EXPECT_FALSE(request.HasHeader("Authorization"));
    EXPECT_FALSE(request.HasHeader("Content-Type"));
}

TEST_F(AdwareTest, LoadsJpegAndOtherFormatsByTheUrlsExtension)
{
    // JPEG is lossy, so its pixels are checked with Near and not for exact equality.
    const std::string jpeg = Encode(TwoColourImage(20, 10), "jpg");
    const struct
    {
        const char* Path;
        std::string Body;
        const char* File;
    } rows[] = {
        {"/a/banner.jpg", jpeg, "temp.jpg"},
        {"/a/banner.JPEG?size=big", jpeg, "temp.JPEG"},
        {"/a/banner.bmp", Encode(TwoColourImage(20, 10), "bmp"), "temp.bmp"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Path);
        Done.clear();
        // The label is cleared so the size checked below comes from this row's load.
        Banner.clear();
        LoadFrom(row.Path, TLoopbackResponse::Ok(row.Body));
        ASSERT_EQ(Done.size(), 1u);
        EXPECT_EQ(Done[0].FileName, Folder.File(row.File));
        const QImage shown = Banner.pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(20, 10));
        EXPECT_TRUE(Near(shown.pixel(2, 5), qRgb(220, 20, 20)));
        EXPECT_TRUE(Near(shown.pixel(17, 5), qRgb(20, 20, 220)));
    }
}

TEST_F(AdwareTest, FollowsARedirectToThePicture)
{
    Server.SetResponse("/real.gif", TLoopbackResponse::Ok(StripedGif(3, 3, Palette)));
    // The redirect is followed to /real.gif, and only the final picture is reported and shown.
    LoadFrom("/moved.gif", TLoopbackResponse::Redirect(Server.Url("/real.gif")));
    ASSERT_EQ(Done.size(), 1u);
    EXPECT_EQ(Banner.pixmap().size(), QSize(3, 3));
}

TEST_F(AdwareTest, WithoutContentLengthTheTransferFails)
{
    const std::string gif = StripedGif(4, 4, Palette);
    const struct
    {
        const char* Name;
        bool BinaryData;
        std::string Body;
        bool Succeeds;
        bool FileWritten;
    } rows[] = {
        // The body is read, then the size check (0 announced, n received) fails.
        {"body read", false, gif, false, true},
        // The body is not read at all.
        {"binary data", true, gif, false, false},
        // Nothing announced and nothing received: the sizes agree.
        {"empty body", false, "", true, true},
        {"empty binary data", true, "", false, false},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Done.clear();
        // Each row gets its own subfolder (1 to 4), so a file left by an earlier row cannot pass
        // for this row's.
        Adware.ProgramFolder = Folder.Path() + "/" + std::to_string(++n);
        ASSERT_EQ(mkdir(Adware.ProgramFolder.c_str(), 0700), 0);
        Adware.BinaryData = row.BinaryData;
        // The second argument leaves the Content-Length header out of the response.
        LoadFrom("/nolength" + std::to_string(n) + ".gif", TLoopbackResponse::Ok(row.Body, false));
        EXPECT_EQ(Done.size(), row.Succeeds ? 1u : 0u);
        EXPECT_TRUE(BannerUnchanged()); // an empty file is no picture either
        const std::string file = Adware.ProgramFolder + "/temp.gif";
        ASSERT_EQ(FileExists(file), row.FileWritten);
        if (row.FileWritten)
        {
            EXPECT_EQ(ReadFileBytes(file), row.Body);
        }
    }
}

TEST_F(AdwareTest, FailedTransfersLoadNothing)
{
    const std::string gif = StripedGif(4, 4, Palette);
    // Only the first half of the GIF is sent.
    Server.SetResponse("/cut.gif", TLoopbackResponse::CutBody(gif, gif.size() / 2));
    // The server does serve "/", yet the "no path" row still fails: SplitUrl finds no "/" after
    // the host and gives an empty host.
    Server.SetResponse("/", TLoopbackResponse::Ok(gif));
    const struct
    {
        const char* Name;
        std::string Url;
    } rows[] = {
        {"body cut short", Server.Url("/cut.gif")},
        {"connection refused", "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/a.gif"},
        {"no path after the host", Server.Url("")},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Adware.ImageURL = row.Url;
        ASSERT_TRUE(Adware.Load());
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Done.empty());
        EXPECT_TRUE(BannerUnchanged());
    }
}

TEST_F(AdwareTest, ABrokenPictureLeavesTheBannerAsItWas)
{
    LoadFrom("/good.gif", TLoopbackResponse::Ok(StripedGif(5, 5, Palette)));
    // Later rows compare against the good picture, not the magenta start.
    Shown = Banner.pixmap().cacheKey();
    ASSERT_EQ(Banner.pixmap().size(), QSize(5, 5));

    TLoopbackResponse errorPage = TLoopbackResponse::Ok("<html><body>No such banner</body></html>");
    errorPage.Status = 404;
    errorPage.Reason = "Not Found";
    const struct
    {
        const char* Path;
        TLoopbackResponse Response;
    } rows[] = {
        {"/broken.gif", TLoopbackResponse::Ok("GIF89a\x05\x00\x05\x00 and then nothing useful")},
        {"/broken.jpg", TLoopbackResponse::Ok("\xff\xd8\xff\xe0 garbage")},
        {"/picture.wmf", TLoopbackResponse::Ok("\xd7\xcd\xc6\x9a metafile")},
        {"/picture.xyz", TLoopbackResponse::Ok(StripedGif(2, 2, Palette))},
        // An error page whose length matches its body is a successful transfer, and no picture.
        {"/missing.gif", errorPage},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Path);
        Done.clear();
        LoadFrom(row.Path, row.Response);
        // Each transfer completed, so OnImageDone still runs once even though nothing is shown.
        EXPECT_EQ(Done.size(), 1u);
        EXPECT_TRUE(BannerUnchanged());
    }
}

TEST_F(AdwareTest, ASecondLoadIsRefusedAndStopEndsAStalledTransfer)
{
    std::vector<TProgressCall> progress;
    Adware.OnProgress = [&](QObject*, int64_t TotalSize, int64_t Readed) {
        progress.push_back({TotalSize, Readed, QThread::currentThread() == qApp->thread()});
    };
    const std::string body(4000, 'x');
    // The server sends the first 100 of 4000 bytes and then holds the connection until
    // ReleaseStalls.
    Server.SetResponse("/slow.gif", TLoopbackResponse::StallMidBody(body, 100));
    Adware.ImageURL = Server.Url("/slow.gif");

    ASSERT_TRUE(Adware.Load());
    // The first 100 bytes may come in more than one chunk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.empty() && progress.back().Readed == 100; }, 10000));
    EXPECT_TRUE(Adware.Busy());
    // While the first transfer is busy, Load returns false and sends no request.
    EXPECT_FALSE(Adware.Load());
    // TotalSize is the announced length, not the bytes read so far.
    EXPECT_EQ(progress.back().TotalSize, 4000);

    // Stop ends the stalled transfer without reporting it as done and without touching the label.
    Adware.Stop();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Done.empty());
    EXPECT_TRUE(BannerUnchanged());
    EXPECT_EQ(Server.RequestCount(), 1u); // the refused Load sent nothing

    // Idle again: the next Load runs.
    Server.ReleaseStalls();
    LoadFrom("/fine.gif", TLoopbackResponse::Ok(StripedGif(3, 3, Palette)));
    EXPECT_EQ(Done.size(), 1u);
}

TEST_F(AdwareTest, ProgressRunsOnTheGuiThreadForEveryChunk)
{
    std::vector<TProgressCall> progress;
    Adware.OnProgress = [&](QObject* Sender, int64_t TotalSize, int64_t Readed) {
        EXPECT_NE(Sender, &Adware); // the sender is the transfer thread
        progress.push_back({TotalSize, Readed, QThread::currentThread() == qApp->thread()});
    };
    const std::string body(5000, 'x');
    LoadFrom("/big.bmp", TLoopbackResponse::Ok(body));

    // At most 1025 bytes per call, and 4 × 1025 = 4100 < 5000, so 5000 bytes need at least 5
    // calls.
    ASSERT_GE(progress.size(), 5u); // at most 1025 bytes a chunk
    int64_t previous = 0;
    for (const TProgressCall& call : progress)
    {
        EXPECT_TRUE(call.OnGuiThread);
        EXPECT_EQ(call.TotalSize, 5000);
        // Readed is the running total and rises with every call, ending at exactly 5000 below.
        EXPECT_GT(call.Readed, previous);
        EXPECT_LE(call.Readed - previous, 1025);
        previous = call.Readed;
    }
    EXPECT_EQ(previous, 5000);
}

TEST_F(AdwareTest, AnExceptionInTheProgressHandlerFailsTheTransfer)
{
    // The exception escapes the handler and ends the transfer as a failure: no OnImageDone and no
    // picture.
    Adware.OnProgress = [](QObject*, int64_t, int64_t) { throw std::runtime_error("status line gone"); };
    LoadFrom("/a.gif", TLoopbackResponse::Ok(StripedGif(3, 3, Palette)));
    EXPECT_TRUE(Done.empty());
    EXPECT_TRUE(BannerUnchanged());
}

TEST_F(AdwareTest, WaitThreadReturnsWithThePictureShown)
{
    Server.SetResponse("/w.gif", TLoopbackResponse::Ok(StripedGif(9, 2, Palette)));
    Adware.ImageURL = Server.Url("/w.gif");
    // WaitThread makes Load return only after the transfer has finished and its picture is shown,
    // so no wait follows.
    Adware.WaitThread = true;
    ASSERT_TRUE(Adware.Load());
    EXPECT_FALSE(Adware.Busy());
    EXPECT_EQ(Done.size(), 1u);
    EXPECT_EQ(Banner.pixmap().size(), QSize(9, 2));
}

TEST_F(AdwareTest, RequestCarriesTheComponentsSettings)
{
    const std::string gif = StripedGif(3, 3, Palette);
    TLoopbackResponse guarded = TLoopbackResponse::Ok(gif);
    // The server answers this path only to requests carrying these credentials.
    guarded.RequireUser = "ann";
    guarded.RequirePassword = "s3cret";

    Adware.AcceptTypes = "image/gif";
    Adware.Referer = "http://www.example.com/start.html";
    Adware.UseCache = true;
    Adware.UserName = "ann";
    Adware.Password = "s3cret";
    LoadFrom("/private.gif", guarded);
    ASSERT_EQ(Done.size(), 1u); // the credentials got it past the server's question

    // A PostQuery turns the request into a POST. "size=468x60&lang=en" is 11 + 1 + 7 = 19 bytes,
    // the Content-Length checked below.
    Adware.PostQuery = "size=468x60&lang=en";
    LoadFrom("/form.gif", guarded);
    EXPECT_EQ(Done.size(), 2u);

    const std::vector<TLoopbackRequest> requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const TLoopbackRequest& request : requests)
    {
        EXPECT_EQ(request.Header("Accept"), "image/gif");
        EXPECT_EQ(request.Header("Referer"), "http://www.example.com/start.html");
        EXPECT_FALSE(request.HasHeader("Pragma"));
        EXPECT_FALSE(request.HasHeader("Cache-Control"));
        EXPECT_TRUE(request.HasHeader("Authorization"));
    }
    EXPECT_EQ(requests[0].RequestLine, "GET /private.gif HTTP/1.0");
    EXPECT_EQ(requests[1].RequestLine, "POST /form.gif HTTP/1.0");
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].Header("Content-Length"), "19");
}

TEST_F(AdwareTest, RequestTargetIsEncodedAndHeaderValuesStayOnTheirLine)
{
    // Space, quote, angle brackets, backslash, caret, backtick, braces, bar, control bytes and the
    // two bytes of é are percent-encoded. The existing %41 and the characters +;~ in the query
    // pass through unchanged.
    const std::string target = "/ads/a%20b%22%3C%3E%5C%5E%60%7B%7C%7D%01%7F%C3%A9.gif?s=%41&t=+;~";
    Server.SetResponse(target, TLoopbackResponse::Ok(StripedGif(3, 3, Palette)));
    Adware.ImageURL = Server.Url("/ads/a b\"<>\\^`{|}\x01\x7f\xc3\xa9.gif?s=%41&t=+;~#top x");
    // Line breaks in header values become blanks: "\r\n" turns into two blanks and "\n" into one,
    // so no extra header line is formed.
    Adware.Referer = "http://r.example/\r\nX-Injected: 1";
    Adware.AcceptTypes = "image/gif\nX-Other: 2";
    ASSERT_TRUE(Adware.Load());
    ASSERT_TRUE(WaitIdle());

    ASSERT_EQ(Done.size(), 1u);
    EXPECT_EQ(Done[0].FileName, Folder.File("temp.gif"));
    ASSERT_EQ(Server.RequestCount(), 1u);
    const TLoopbackRequest request = Server.Requests()[0];
    // The fragment names a place inside the picture: it never reaches the server.
    EXPECT_EQ(request.RequestLine, "GET " + target + " HTTP/1.0");
    EXPECT_FALSE(request.HasHeader("X-Injected"));
    EXPECT_FALSE(request.HasHeader("X-Other"));
    EXPECT_EQ(request.Header("Referer"), "http://r.example/  X-Injected: 1");
    EXPECT_EQ(request.Header("Accept"), "image/gif X-Other: 2");
}

TEST_F(AdwareTest, DestroyingMidTransferNeitherHangsNorReports)
{
    Server.SetResponse("/stall.gif", TLoopbackResponse::StallMidBody(std::string(4000, 'x'), 1500));
    bool reported = false;
    {
        // The component lives in this block, so its destructor runs while the worker is still
        // mid-transfer.
        TAdware local;
        local.ProgramFolder = Folder.Path();
        local.Image = &Banner;
        local.ImageURL = Server.Url("/stall.gif");
        local.OnImageDone = [&](QObject*, const std::string&, int64_t) { reported = true; };
        local.OnProgress = [&](QObject*, int64_t, int64_t) { reported = true; };
        ASSERT_TRUE(local.Load());
        // Give the worker time to receive the first bytes: it then waits for a progress call
        // that this thread never runs.
        ASSERT_TRUE(Server.WaitForStalls(1, std::chrono::seconds(10)));
        // Gives the worker time to take the first bytes and post its progress call.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QCoreApplication::processEvents(); // anything still queued for the dead component
    // Destruction must stop the worker without any handler running, not even one already queued.
    EXPECT_FALSE(reported);
    EXPECT_TRUE(BannerUnchanged());
}

TEST_F(AdwareTest, TransferThreadInStringModeKeepsTheBodyWhateverTheLength)
{
    const struct
    {
        const char* Name;
        TLoopbackResponse Response;
        bool Succeeds;
    } rows[] = {
        {"announced length", TLoopbackResponse::Ok("abc"), true},
        {"no length: the size is not checked", TLoopbackResponse::Ok("abc", false), true},
        {"empty body", TLoopbackResponse::Ok(""), false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Server.SetResponse("/text", row.Response);
        // Used directly, the thread keeps the body in Result and never writes the named file, as
        // the check after the loop confirms.
        THTTPGetThread thread("*/*", "agent", Server.Url("/text"), Folder.File("unused"), "", "", "", "",
                              false, false, nullptr, false);
        thread.start();
        ASSERT_TRUE(thread.wait(10000));
        // An empty body fails even with its length announced, while a missing length is not
        // checked at all.
        EXPECT_EQ(thread.Success(), row.Succeeds);
        EXPECT_EQ(thread.Result(), row.Response.Body);
        // Readed counts the body in every row, including the failing one.
        EXPECT_EQ(thread.Readed(), static_cast<int64_t>(row.Response.Body.size()));
    }
    EXPECT_FALSE(FileExists(Folder.File("unused")));
}

TEST(AdwareNames, TempFileTakesTheExtensionOfTheUrlsFileName)
{
    const struct
    {
        const char* Folder;
        const char* Url;
        const char* Expected;
    } rows[] = {
        {"/opt/parlino", "http://www.example.com/ads/banner.gif", "/opt/parlino/temp.gif"},
        {"/opt/parlino/", "http://www.example.com/ads/banner.JPEG", "/opt/parlino/temp.JPEG"},
        {"/opt/parlino", "http://www.example.com/ads/banner", "/opt/parlino/temp"},
        {"/opt/parlino", "http://www.example.com", "/opt/parlino/temp"},
        {"/opt/parlino", "http://www.example.com/ads.v2/banner", "/opt/parlino/temp"},
        {"/opt/parlino", "http://www.example.com/banner.gif?from=a.b", "/opt/parlino/temp.gif"},
        {"/opt/parlino", "www.example.com/banner.jpg#top", "/opt/parlino/temp.jpg"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TAdware::TempFileName(row.Folder, row.Url), row.Expected) << row.Url;
}

TEST(AdwareNames, UrlSplitsIntoHostAndObject)
{
    const struct
    {
        const char* Url;
        const char* Host;
        const char* Object;
    } rows[] = {
        {"http://www.example.com/ads/banner.gif", "www.example.com", "/ads/banner.gif"},
        {"HTTP://www.example.com/a", "www.example.com", "/a"},
        {"www.example.com/a", "www.example.com", "/a"}, // no scheme: split from the first character
        {"http://127.0.0.1:8080/a?b=c", "127.0.0.1:8080", "/a?b=c"},
        {"http://www.example.com", "", "www.example.com"}, // no "/" after the host: no host
        {"www.example.com/go?to=http://other.example/x", "www.example.com", "/go?to=http://other.example/x"},
    };
    for (const auto& row : rows)
    {
        const THTTPGetThread::TUrlParts parts = THTTPGetThread::SplitUrl(row.Url);
        EXPECT_EQ(parts.Host, row.Host) << row.Url;
        EXPECT_EQ(parts.Object, row.Object) << row.Url;
    }
}
