#include "AppFixture.h"

#include "AreaPicker.h"
#include "EventWait.h"
#include "LoopService.h"
#include "ReadingLanguage.h"
#include "ScreenAreaReader.h"
#include "ScreenTextLines.h"
#include "TrayIcon.h"
#include "XServer.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A window of another program showing known lines, and a plain strip below them.
class TTextWindow : public QWidget
{
public:
    static constexpr int Blank = 120;

    TTextWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setGeometry(40, 520, 620, ScreenTextHeight() + Blank);
    }

    QRect LinesOnScreen() const { return QRect(geometry().topLeft(), QSize(width(), ScreenTextHeight())); }
    QRect BlankOnScreen() const
    {
        return QRect(geometry().left(), geometry().top() + ScreenTextHeight() + 20, width(), Blank - 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 250));
        PaintScreenTextLines(painter, QRect(0, 0, width(), ScreenTextHeight()));
    }
};

// Whether some client holds the pointer or the keyboard: another client's grab fails then.
bool InputGrabbed()
{
    xcb_connection_t* connection = xcb_connect(TestXServer()->Display().c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    xcb_grab_keyboard_reply_t* keyboard = xcb_grab_keyboard_reply(
        connection, xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool grabbed = !pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS || !keyboard ||
                         keyboard->status != XCB_GRAB_STATUS_SUCCESS;
    free(pointer);
    free(keyboard);
    xcb_disconnect(connection);
    return grabbed;
}

} // namespace

class ScreenTranslationX11Test : public TAppFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        TAppFixture::SetUp();
        // English data alone, so any other language is one without data.
        std::filesystem::create_symlink(std::filesystem::path(TessdataFolder()) / "eng.traineddata",
                                        Tessdata.File("eng.traineddata"));
        setenv("TESSDATA_PREFIX", Tessdata.Path().c_str(), 1);
        Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Übersetzt")));
        Text.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Text));
    }

    void TearDown() override
    {
        unsetenv("TESSDATA_PREFIX");
        TAppFixture::TearDown();
    }

    TfrmMain& StartWith(const std::string& Config)
    {
        WriteFileBytes("config.xml", Config);
        return Start();
    }

    // Runs the command and waits until the overlay is up and holds the input.
    void OpenOverlay(TfrmMain& W)
    {
        W.actTranslateScreen->trigger();
        ASSERT_TRUE(RunEventsUntil([&] { return W.ScreenReader->Picker() && InputGrabbed(); }, 5000))
            << "the overlay never took the pointer";
    }

    void Drag(const QRect& Area)
    {
        ASSERT_TRUE(TestXServer()->MovePointer(Area.left(), Area.top()));
        ASSERT_TRUE(TestXServer()->PressButton(1));
        ASSERT_TRUE(TestXServer()->MovePointer(Area.center().x(), Area.center().y()));
        ASSERT_TRUE(TestXServer()->MovePointer(Area.right(), Area.bottom()));
        ASSERT_TRUE(TestXServer()->ReleaseButton(1));
    }

    // The overlay has gone and nobody holds the pointer or the keyboard any more.
    bool OverlayGone(TfrmMain& W)
    {
        return RunEventsUntil([&] { return !W.ScreenReader->Picker() && !InputGrabbed(); }, 5000);
    }

    QString QueryOf(const TLoopbackRequest& Request)
    {
        const std::string& target = Request.Target;
        const std::size_t q = target.find("q=");
        return q == std::string::npos ? QString()
                                      : QUrl::fromPercentEncoding(QByteArray::fromStdString(target.substr(q + 2)));
    }

    TTempDir Tessdata;
    TLoopbackHttpServer Server;
    TTextWindow Text;
};

TEST_F(ScreenTranslationX11Test, TheAreaPickedIsReadAndTranslated)
{
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    w.hide();
    OpenOverlay(w);
    EXPECT_TRUE(w.ScreenReader->Picker()->isVisible());
    EXPECT_EQ(w.ScreenReader->Picker()->geometry(), QApplication::primaryScreen()->geometry());
    Drag(Text.LinesOnScreen());
    ASSERT_TRUE(OverlayGone(w));
    EXPECT_TRUE(w.TrayIcon->Animated()) << "the tray is busy while the area is read";

    ASSERT_TRUE(RunEventsUntil([&] { return Server.RequestCount() == 1 && w.StatusText() == "Done."; }, 20000))
        << w.StatusText();
    EXPECT_EQ(FoldBlanks(QueryOf(Server.Requests()[0])), ScreenTextWords());
    EXPECT_EQ(FoldBlanks(w.memText->toPlainText()), ScreenTextWords());
    EXPECT_EQ(Server.Requests()[0].Target.rfind("/tr?lp=EN_DE&q=", 0), 0u) << Server.Requests()[0].Target;
    EXPECT_TRUE(w.isVisible()) << "the window shows with the translation";
    EXPECT_EQ(w.FResult, "Übersetzt");
    EXPECT_FALSE(w.TrayIcon->Animated());
}

TEST_F(ScreenTranslationX11Test, ALanguageWithoutDataIsReadAsEnglishAndSaysWhichPackageAddsIt)
{
    std::string config = LoopConfig(Server.Url("/tr"));
    config.replace(config.find("<sellang>0</sellang>"), 20, "<sellang>1</sellang>");
    TfrmMain& w = StartWith(config);
    OpenOverlay(w);
    Drag(Text.LinesOnScreen().adjusted(0, 0, 0, -ScreenTextHeight() / 2));
    ASSERT_TRUE(RunEventsUntil([&] { return Server.RequestCount() == 1 && !w.TrayIcon->Animated(); }, 20000));
    EXPECT_EQ(Server.Requests()[0].Target.rfind("/tr?lp=DE_EN&q=The%20quick", 0), 0u) << Server.Requests()[0].Target;
    EXPECT_EQ(w.StatusText(), "Read as English: the package tesseract-ocr-deu adds the language deu.");
}

TEST_F(ScreenTranslationX11Test, AnAreaWithoutTextSaysSoAndSendsNothing)
{
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    w.hide();
    OpenOverlay(w);
    Drag(Text.BlankOnScreen());
    ASSERT_TRUE(RunEventsUntil([&] { return w.StatusText() == "No text found in the area."; }, 20000))
        << w.StatusText();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_TRUE(OverlayGone(w));
    QTest::qWait(100);
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(ScreenTranslationX11Test, EscRightClickAndAClickWithoutDragCancel)
{
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    w.show();
    const std::string before = w.StatusText();
    const QPoint inside = Text.LinesOnScreen().center();
    const struct {
        const char* Name;
        std::function<bool()> End;
    } cases[] = {
        {"Esc", [] { return TestXServer()->Key("Escape"); }},
        {"right click",
         [&] { return TestXServer()->MovePointer(inside.x(), inside.y()) && TestXServer()->Click(3); }},
        {"click without a drag",
         [&] { return TestXServer()->MovePointer(inside.x(), inside.y()) && TestXServer()->Click(1); }},
        {"a press and release a pixel apart",
         [&] {
             return TestXServer()->MovePointer(inside.x(), inside.y()) && TestXServer()->PressButton(1) &&
                    TestXServer()->MovePointer(inside.x() + 2, inside.y() + 1) && TestXServer()->ReleaseButton(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenOverlay(w);
        ASSERT_TRUE(c.End());
        EXPECT_TRUE(OverlayGone(w));
        EXPECT_FALSE(w.ScreenReader->Reading());
        EXPECT_FALSE(w.TrayIcon->Animated());
    }
    QTest::qWait(100);
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(w.StatusText(), before);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->objectName() == "AreaPicker" && widget->isVisible());
}
