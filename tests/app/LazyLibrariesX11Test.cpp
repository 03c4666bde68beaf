#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "ProcessProbe.h"
#include "ProgramSession.h"
#include "ScreenTextLines.h"
#include "TempDir.h"
#include "XGrabProbe.h"
#include "XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The built program pays at start for its window alone: each library that only a command needs is
// loaded by that command's first use, as /proc/<pid>/maps of the real program shows.

namespace {

constexpr int TimeoutMs = 30000;

// Each library that a capability brings, as its file shows in the maps, and the first use that
// loads it. A capability loaded at its first use adds its rows here, and its use to the test.
struct TLazyLibrary
{
    const char* Mapped;
    const char* Use;
};
const TLazyLibrary LazyLibraries[] = {
    {"/parlino-curl.so", "request"},
    {"/libcurl.so", "request"},
    {"/libssl.so", "request"},
    {"/libgnutls.so", "request"},
    // A handed-over text is a gesture: its language is told before it is sent.
    {"/parlino-cld2.so", "request"},
    {"/libcld2.so", "request"},
    {"/parlino-sqlite.so", "saving"},
    {"/libsqlite3.so", "saving"},
    {"/parlino-reading.so", "reading"},
    {"/libtesseract.so", "reading"},
    {"/liblept.so", "reading"},
    {"/parlino-speech.so", "speaking"},
    {"/libQt6TextToSpeech.so", "speaking"},
};

// Another program's window showing known lines, for the reading to find text in.
class TTextWindow : public QWidget
{
public:
    TTextWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setGeometry(40, 520, 620, ScreenTextHeight());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintScreenTextLines(painter, rect());
    }
};

class LazyLibrariesX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        ASSERT_NO_FATAL_FAILURE(PrepareProgramSession(Dir, Env));
        const QString root = QString::fromStdString(Dir.Path());
        ASSERT_TRUE(QDir().mkpath(root + "/lone"));
        // The dictionary service is configured too: a start with it asks nothing of its server.
        WriteFileBytes(Dir.File("work/config.xml"), ConfigWithDictionary(Server.Url("/tr"), "dict://127.0.0.1:1"));
        Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Hallo")));
        Env.insert("QT_QPA_PLATFORM", "xcb");
        Env.insert("DISPLAY", QString::fromStdString(TestXServer()->Display()));
        // No speech-dispatcher answers here, and none is started: the engine loads all the same.
        Env.insert("SPEECHD_ADDRESS", "unix_socket:" + root + "/run/no-speech");
    }

    void TearDown() override
    {
        for (QProcess* p : {&First, &Later})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(TimeoutMs);
            }
    }

    // Starts Program as P in the session's working folder.
    void Start(QProcess& P, const QStringList& Arguments = {}, const QString& Program = PARLINO_PROGRAM)
    {
        P.setProcessEnvironment(Env);
        P.setWorkingDirectory(QString::fromStdString(Dir.File("work")));
        P.start(Program, Arguments);
        ASSERT_TRUE(P.waitForStarted(TimeoutMs));
    }

    // A later start hands Arguments over to the running Parlino.
    void HandOver(const QStringList& Arguments)
    {
        Start(Later, Arguments);
        ASSERT_TRUE(Later.waitForFinished(TimeoutMs));
        EXPECT_EQ(Later.exitCode(), 0) << Later.readAllStandardError().toStdString();
    }

    bool Mapped(const char* Library) const { return ProcessProbe::LibraryMapped(Library, First.processId()); }

    // Runs the event loop until Done, for TimeoutMs at most; returns Done().
    static bool WaitUntil(const std::function<bool()>& Done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!Done() && clock.elapsed() < TimeoutMs)
            QTest::qWait(50);
        return Done();
    }

    // Waits until P's window is on the screen.
    static bool WindowShown(const QProcess& P)
    {
        const std::vector<std::string> search = {"search", "--onlyvisible", "--pid", std::to_string(P.processId())};
        return WaitUntil([&] { return P.state() != QProcess::Running || TestXServer()->Xdotool(search); }) &&
               P.state() == QProcess::Running;
    }

    // Waits until the first use's libraries are mapped; the uses before it stay loaded and the
    // ones after it are still not.
    void ExpectLoadedThrough(const std::string& Use, const std::vector<std::string>& Later)
    {
        WaitUntil([&] {
            for (const TLazyLibrary& library : LazyLibraries)
                if (Use == library.Use && !Mapped(library.Mapped))
                    return false;
            return true;
        });
        for (const TLazyLibrary& library : LazyLibraries) {
            const bool later = std::find(Later.begin(), Later.end(), library.Use) != Later.end();
            EXPECT_EQ(Mapped(library.Mapped), !later) << library.Mapped << " after the first " << Use;
        }
    }

    TTempDir Dir;
    TLoopbackHttpServer Server;
    QProcessEnvironment Env;
    QProcess First;
    QProcess Later;
};

} // namespace

TEST_F(LazyLibrariesX11Test, EachLibraryIsLoadedByTheFirstUseThatNeedsIt)
{
    TTextWindow text;
    text.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&text));

    Start(First);
    // Started: its window is on the screen.
    ASSERT_TRUE(WindowShown(First));
    ASSERT_TRUE(Mapped("libQt6Widgets.so"));
    for (const TLazyLibrary& library : LazyLibraries)
        EXPECT_FALSE(Mapped(library.Mapped)) << library.Mapped << " is loaded at start";

    // Each first use in turn, as a user makes it: what it needs is loaded then, and what the
    // later ones need is not yet. A capability loaded at its first use adds its use here.
    const std::vector<std::pair<std::string, std::function<void()>>> uses = {
        // Brings no library of its own: every one stays unloaded.
        {"preferences",
         [&] {
             ASSERT_TRUE(TestXServer()->Xdotool(
                 {"search", "--onlyvisible", "--name", "Parlino  on", "windowfocus", "--sync"}));
             ASSERT_TRUE(TestXServer()->Key("ctrl+comma"));
             EXPECT_TRUE(WaitUntil([] {
                 return TestXServer()->Xdotool({"search", "--onlyvisible", "--name", "Parlino Preferences"});
             })) << "Ctrl+, opened no Preferences window";
         }},
        {"request",
         [&] {
             HandOver({"--translate", "Hello"});
             EXPECT_TRUE(WaitUntil([&] { return Server.RequestCount() == 1; }));
         }},
        // The window holds the answer but not the keyboard (no window manager gives it): the
        // focus first, then Ctrl+S, pressed again while the answer is still on its way.
        {"saving",
         [&] {
             const QString store = QString::fromStdString(Dir.File("work/phrasebook.sqlite"));
             EXPECT_TRUE(WaitUntil([&] {
                 if (!TestXServer()->Xdotool({"search", "--onlyvisible", "--name", "Parlino  on", "windowfocus", "--sync"}) ||
                     !TestXServer()->Key("ctrl+s"))
                     return false;
                 QTest::qWait(500);
                 return QFile::exists(store);
             })) << "Ctrl+S saved nothing";
         }},
        {"reading",
         [&] {
             HandOver({"--translate-screen"});
             ASSERT_TRUE(WaitUntil([] { return XInputGrabbed(TestXServer()->Display()); }))
                 << "the overlay never took the pointer";
             const QRect area = text.geometry();
             ASSERT_TRUE(TestXServer()->MovePointer(area.left(), area.top()));
             ASSERT_TRUE(TestXServer()->PressButton(1));
             ASSERT_TRUE(TestXServer()->MovePointer(area.center().x(), area.center().y()));
             ASSERT_TRUE(TestXServer()->MovePointer(area.right(), area.bottom()));
             ASSERT_TRUE(TestXServer()->ReleaseButton(1));
         }},
        {"speaking",
         [&] {
             ASSERT_TRUE(TestXServer()->SetPrimary("Good morning"));
             ASSERT_TRUE(TestXServer()->Key("ctrl+alt+s"));
         }},
    };
    for (std::size_t i = 0; i < uses.size(); ++i) {
        uses[i].second();
        std::vector<std::string> later;
        for (std::size_t j = i + 1; j < uses.size(); ++j)
            later.push_back(uses[j].first);
        ExpectLoadedThrough(uses[i].first, later);
    }
}

TEST_F(LazyLibrariesX11Test, AMissingLibraryIsAnErrorOfTheCommandThatNeedsIt)
{
    // The program alone, without the plugins that bring its libraries.
    const std::string lone = Dir.File("lone/parlino");
    ASSERT_TRUE(QFile::copy(PARLINO_PROGRAM, QString::fromStdString(lone)));

    QProcess print;
    ASSERT_NO_FATAL_FAILURE(Start(print, {"--print", "Hello"}, QString::fromStdString(lone)));
    ASSERT_TRUE(print.waitForFinished(TimeoutMs));
    EXPECT_NE(print.exitCode(), 0);
    EXPECT_NE(print.readAllStandardError().toStdString().find("Requests need the package libcurl4."), std::string::npos);
    EXPECT_EQ(Server.RequestCount(), 0u);

    // The window still starts.
    ASSERT_NO_FATAL_FAILURE(Start(First, {}, QString::fromStdString(lone)));
    EXPECT_TRUE(WindowShown(First)) << First.readAllStandardError().toStdString();
    EXPECT_EQ(First.state(), QProcess::Running);
}
