/*
 * Drives the real window's screen-area translation on the test's X server. A frameless Qt window
 * paints known text lines above a blank strip. The command opens an overlay that grabs the
 * pointer, XTest drags out an area, and Tesseract reads it before the text goes to a loopback
 * translation server. SetUp limits Tesseract to English data through TESSDATA_PREFIX and turns the
 * result pop-up off, so results land in the main window. Helpers open the overlay, drag, wait for
 * the overlay and its grabs to go, and confirm that no earlier step sent a request.
 */
#include "AppFixture.h"

#include "AreaPicker.h"
#include "EventWait.h"
#include "LoopService.h"
#include "ReadingLanguage.h"
#include "ScreenAreaReader.h"
#include "ScreenTextLines.h"
#include "TrayIcon.h"
#include "XGrabProbe.h"
#include "XKeyHolder.h"
#include "XServer.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

namespace {

// A window of another program showing known lines, and a plain strip below them.
class TTextWindow : public QWidget
{
public:
    // Height in pixels of the strip below the lines that holds no text.
    static constexpr int Blank = 120;

    TTextWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        // The window is placed at (40, 520) and is 620 pixels wide, and its height is the lines'
        // height plus the strip, so BlankOnScreen lies wholly inside it.
        setGeometry(40, 520, 620, ScreenTextHeight() + Blank);
    }

    QRect LinesOnScreen() const { return QRect(geometry().topLeft(), QSize(width(), ScreenTextHeight())); }
    QRect BlankOnScreen() const
    {
        // The area is inset 20 pixels from the top and the bottom of the strip. With Blank at 120
        // it is 80 pixels high, so a drag there stays clear of the lines above.
        return QRect(geometry().left(), geometry().top() + ScreenTextHeight() + 20, width(), Blank - 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Filling the whole window first leaves the strip plain, so Tesseract finds nothing to
        // read there.
        painter.fillRect(rect(), QColor(250, 250, 250));
        PaintScreenTextLines(painter, QRect(0, 0, width(), ScreenTextHeight()));
    }
};

bool InputGrabbed()
{
    // True while some client holds a pointer or keyboard grab on the test display; the tests use
    // it as the sign that the overlay is up or gone.
    return XInputGrabbed(TestXServer()->Display());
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
        // The 1 overwrites any inherited value; TearDown unsets the variable so it does not reach
        // later tests.
        setenv("TESSDATA_PREFIX", Tessdata.Path().c_str(), 1);
        Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Übersetzt")));
        // These tests are of the window's way; the pop-up's are its own.
        Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nResultInPopup=0\n");
        Text.show();
        // Waits until the window is mapped and exposed, so its text is on the screen before any
        // area is read.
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

    // Translates a line of the test's own and waits for its answer; a request that the steps
    // before it had sent would have reached the server first, so it must be the only one.
    void ExpectOnlyALaterRequest(TfrmMain& W)
    {
        W.memText->setPlainText("later");
        W.actTranslate->trigger();
        ASSERT_TRUE(RunEventsUntil([&] { return W.Requests.FResult == "Übersetzt"; }, 10000)) << W.StatusText();
        ASSERT_EQ(Server.RequestCount(), 1u);
        // The target is percent-encoded; "later" has no characters that need encoding, so a plain
        // search for "q=later" finds it.
        EXPECT_NE(Server.Requests()[0].Target.find("q=later"), std::string::npos) << Server.Requests()[0].Target;
    }

    // Runs the command (from the menu, or by its key pressed in another program) and waits until
    // the overlay is up and holds the input.
    void OpenOverlay(TfrmMain& W, bool ByKey = false)
    {
        if (ByKey) {
            QCoreApplication::processEvents();
            // With the root window focused, the key goes to no application window, so only the
            // program's global hold of Ctrl+Alt+O can catch it.
            TXKeyHolder::FocusRoot(TestXServer()->Display());
            ASSERT_TRUE(TestXServer()->Key("ctrl+alt+o"));
        } else {
            W.actTranslateScreen->trigger();
        }
        // Both conditions are needed: the picker can exist before it has taken the pointer, and a
        // drag sent before the grab would go elsewhere.
        ASSERT_TRUE(RunEventsUntil([&] { return W.Gestures->ScreenReader->Picker() && InputGrabbed(); }, 5000))
            << "the overlay never took the pointer";
    }

    void Drag(const QRect& Area)
    {
        ASSERT_TRUE(TestXServer()->MovePointer(Area.left(), Area.top()));
        ASSERT_TRUE(TestXServer()->PressButton(1));
        // Passing through the centre with the button held gives the picker motion between press
        // and release, as a real drag would.
        ASSERT_TRUE(TestXServer()->MovePointer(Area.center().x(), Area.center().y()));
        ASSERT_TRUE(TestXServer()->MovePointer(Area.right(), Area.bottom()));
        ASSERT_TRUE(TestXServer()->ReleaseButton(1));
    }

    // The overlay has gone and nobody holds the pointer or the keyboard any more.
    bool OverlayGone(TfrmMain& W)
    {
        return RunEventsUntil([&] { return !W.Gestures->ScreenReader->Picker() && !InputGrabbed(); }, 5000);
    }

    QString QueryOf(const TLoopbackRequest& Request)
    {
        const std::string& target = Request.Target;
        // Takes everything after the first "q=", so q must be the last parameter. For example,
        // "/tr?lp=EN_DE&q=The%20quick" gives "The quick".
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
    EXPECT_TRUE(w.Gestures->ScreenReader->Picker()->isVisible());
    // The overlay covers the whole primary screen, so a drag anywhere on it reaches the picker.
    EXPECT_EQ(w.Gestures->ScreenReader->Picker()->geometry(), QApplication::primaryScreen()->geometry());
    Drag(Text.LinesOnScreen());
    ASSERT_TRUE(OverlayGone(w));
    EXPECT_TRUE(w.TrayIcon->Animated()) << "the tray is busy while the area is read";

    // English read while English to German is current: the status line says the language was told.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return Server.RequestCount() == 1 && w.StatusText() == "English to German (detected)"; }, 20000))
        << w.StatusText();
    // FoldBlanks is applied to both sides so that line breaks versus spaces in the read text do
    // not matter.
    EXPECT_EQ(FoldBlanks(QueryOf(Server.Requests()[0])), ScreenTextWords());
    EXPECT_EQ(FoldBlanks(w.memText->toPlainText()), ScreenTextWords());
    // rfind with position 0 returning 0 is a prefix test on the target.
    EXPECT_EQ(Server.Requests()[0].Target.rfind("/tr?lp=EN_DE&q=", 0), 0u) << Server.Requests()[0].Target;
    EXPECT_TRUE(w.isVisible()) << "the window shows with the translation";
    EXPECT_EQ(w.Requests.FResult, "Übersetzt");
    EXPECT_FALSE(w.TrayIcon->Animated());
}

TEST_F(ScreenTranslationX11Test, ALanguageWithoutDataIsReadAsEnglishAndSaysWhichPackageAddsIt)
{
    std::string config = LoopConfig(Server.Url("/tr"));
    // Replaces the 20-character element "<sellang>0</sellang>" with index 1, which the
    // expectations below show to be German to English.
    config.replace(config.find("<sellang>0</sellang>"), 20, "<sellang>1</sellang>");
    TfrmMain& w = StartWith(config);
    OpenOverlay(w);
    // Only the upper half of the lines is dragged, so the read text starts with the first line.
    Drag(Text.LinesOnScreen().adjusted(0, 0, 0, -ScreenTextHeight() / 2));
    ASSERT_TRUE(RunEventsUntil([&] { return Server.RequestCount() == 1 && !w.TrayIcon->Animated(); }, 20000));
    // Read as English, and being English it goes the other way of German to English.
    EXPECT_EQ(Server.Requests()[0].Target.rfind("/tr?lp=EN_DE&q=The%20quick", 0), 0u) << Server.Requests()[0].Target;
    EXPECT_EQ(w.StatusText(), "English to German (detected) Read as English: the package tesseract-ocr-deu adds the "
                              "language deu.");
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
    ExpectOnlyALaterRequest(w);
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
             // A press and release 2 pixels right and 1 down must count as a click, not a drag,
             // and cancel like one.
             return TestXServer()->MovePointer(inside.x(), inside.y()) && TestXServer()->PressButton(1) &&
                    TestXServer()->MovePointer(inside.x() + 2, inside.y() + 1) && TestXServer()->ReleaseButton(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenOverlay(w);
        EXPECT_FALSE(w.isVisible()) << "the window is out of the way while the area is picked";
        ASSERT_TRUE(c.End());
        EXPECT_TRUE(OverlayGone(w));
        EXPECT_TRUE(w.isVisible()) << "and back when it is cancelled";
        // Reading() being false shows that no reading of the screen began after the cancel.
        EXPECT_FALSE(w.Gestures->ScreenReader->Reading());
        EXPECT_FALSE(w.TrayIcon->Animated());
    }
    EXPECT_EQ(w.StatusText(), before);
    // No visible top-level widget named "AreaPicker" may remain after all the cancels.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->objectName() == "AreaPicker" && widget->isVisible());
    ExpectOnlyALaterRequest(w);
}

TEST_F(ScreenTranslationX11Test, TheSettingTurnsTheKeyOff)
{
    const std::uint16_t ctrlAlt = TXKeyHolder::Control | TXKeyHolder::Alt;
    const struct {
        const char* Settings;
        bool Held;
    } cases[] = {
        {"", true},
        {"TranslateScreenKey=\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Settings);
        Settings->WriteSettingsFile("Halvark", "Parlino", std::string("[General]\nAskStartup=0\n") + c.Settings);
        TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
        // With the default settings the program holds Ctrl+Alt+O, so Free reports it taken; with
        // an empty TranslateScreenKey nobody holds it.
        EXPECT_EQ(TXKeyHolder::Free(TestXServer()->Display(), 'o', ctrlAlt), !c.Held);
        EXPECT_EQ(w.actTranslateScreen->shortcut().isEmpty(), !c.Held);
        EXPECT_TRUE(w.StatusText().empty()) << w.StatusText();
        // The window is destroyed so that it releases its key before the next case starts another.
        Window.reset();
    }
}

TEST_F(ScreenTranslationX11Test, AnEngineThatCannotLoadIsShownInTheErrorBox)
{
    TTempDir empty;
    // An empty folder overrides SetUp's value, so eng.traineddata cannot be found; TearDown still
    // unsets the variable.
    setenv("TESSDATA_PREFIX", empty.Path().c_str(), 1);
    TfrmMain& w = StartWith(LoopConfig(Server.Url("/tr")));
    OpenOverlay(w);
    Drag(Text.LinesOnScreen());
    ASSERT_TRUE(RunEventsUntil([&] { return !Dialogs.Errors.empty(); }, 20000));
    EXPECT_EQ(Dialogs.Errors[0], std::make_pair(std::string("Parlino"), std::string("Tesseract could not load the language eng.")));
    EXPECT_FALSE(w.TrayIcon->Animated());
    EXPECT_EQ(w.TrayIcon->IconIndex(), 4);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Server.RequestCount(), 0u);
}
