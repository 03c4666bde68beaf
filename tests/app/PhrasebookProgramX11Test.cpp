#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "ProgramSession.h"
#include "TempDir.h"
#include "XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The built program keeps what the user saved across a kill: the phrasebook is written when the
// save is reported, not when the program ends.

namespace {

constexpr int TimeoutMs = 30000;
// Xdotool's pattern for the main window's title.
constexpr const char* MainTitle = "Parlino  on";

class PhrasebookProgramX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        ASSERT_NO_FATAL_FAILURE(PrepareProgramSession(Dir, Env));
        WriteFileBytes(Dir.File("work/config.xml"), LoopConfig(Server.Url("/tr")));
        Server.SetResponse("/tr", TLoopbackResponse::Ok(Answer("Hallo")));
        Env.insert("QT_QPA_PLATFORM", "xcb");
        Env.insert("DISPLAY", QString::fromStdString(TestXServer()->Display()));
    }

    void TearDown() override
    {
        for (QProcess* p : {&Program, &Later})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(TimeoutMs);
            }
    }

    // Starts parlino as P in the session's working folder, with Env.
    void Start(QProcess& P, const QStringList& Arguments, const QProcessEnvironment& Environment)
    {
        P.setProcessEnvironment(Environment);
        P.setWorkingDirectory(QString::fromStdString(Dir.File("work")));
        P.start(PARLINO_PROGRAM, Arguments);
        ASSERT_TRUE(P.waitForStarted(TimeoutMs));
    }

    // Runs parlino with Arguments to its end; its standard output.
    std::string Run(const QStringList& Arguments, const QProcessEnvironment& Environment)
    {
        Start(Later, Arguments, Environment);
        EXPECT_TRUE(Later.waitForFinished(TimeoutMs));
        EXPECT_EQ(Later.exitCode(), 0) << Later.readAllStandardError().toStdString();
        return Later.readAllStandardOutput().toStdString();
    }

    // What `parlino --phrasebook Words` prints, run as a script would: no display at all.
    std::string Search(const QString& Words)
    {
        QProcessEnvironment bare = Env;
        bare.remove("DISPLAY");
        bare.remove("QT_QPA_PLATFORM");
        return Run({"--phrasebook", Words}, bare);
    }

    static bool WaitUntil(const std::function<bool()>& Done, int Ms = TimeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!Done() && clock.elapsed() < Ms)
            QTest::qWait(50);
        return Done();
    }

    bool MainWindowShown()
    {
        const std::vector<std::string> search = {"search", "--onlyvisible", "--pid", std::to_string(Program.processId())};
        return WaitUntil([&] { return Program.state() != QProcess::Running || TestXServer()->Xdotool(search); }) &&
               Program.state() == QProcess::Running;
    }

    // Presses Keys in the window titled Title as the user would, through XTest. A window that is
    // already on the screen keeps it as it is when a later start hands it a text; with no window
    // manager here nothing gives it the keyboard, so the keys would go nowhere without the focus.
    static bool PressOn(const char* Title, const std::string& Keys)
    {
        return TestXServer()->Xdotool({"search", "--sync", "--onlyvisible", "--name", Title, "windowfocus", "--sync"}) &&
               TestXServer()->Key(Keys);
    }

    TTempDir Dir;
    TLoopbackHttpServer Server;
    QProcessEnvironment Env;
    QProcess Program;
    QProcess Later;
};

} // namespace

TEST_F(PhrasebookProgramX11Test, ASavedTranslationIsFoundAfterAKill)
{
    ASSERT_NO_FATAL_FAILURE(Start(Program, {}, Env));
    ASSERT_TRUE(MainWindowShown()) << Program.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir.File("work/phrasebook.sqlite"))))
        << "the store is made at the first save, not at start";

    EXPECT_EQ(Run({"--translate", "Hello"}, Env), "");
    ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(TimeoutMs)));
    // Ctrl+S before the answer has come says there is nothing to save and keeps nothing: pressed
    // again until the store holds it, as a user would.
    ASSERT_TRUE(WaitUntil([&] {
        if (!PressOn(MainTitle, "ctrl+s"))
            return false;
        // Done when another program reads it back: the file itself comes before the save does.
        return WaitUntil([&] { return Search("hallo").find("Hello\tHallo\t") == 0; }, 2000);
    })) << "Ctrl+S saved nothing";

    // Ended without a chance to write anything more.
    Program.kill();
    ASSERT_TRUE(Program.waitForFinished(TimeoutMs));

    const std::string found = Search("hallo");
    EXPECT_EQ(found.find("Hello\tHallo\t"), 0u) << found;
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1) << found;
    EXPECT_EQ(Search("hel"), found) << "a word's beginning finds it too";
    EXPECT_EQ(Search("bonjour"), "");

    // Started again: the Phrasebook window finds it, and Enter there puts it into the main
    // window without asking the service again.
    ASSERT_NO_FATAL_FAILURE(Start(Program, {}, Env));
    ASSERT_TRUE(MainWindowShown());
    ASSERT_TRUE(PressOn(MainTitle, "ctrl+b"));
    ASSERT_TRUE(PressOn("^Phrasebook$", "H"));
    ASSERT_TRUE(TestXServer()->Xdotool({"type", "allo"}));
    ASSERT_TRUE(TestXServer()->Key("Return"));
    ASSERT_TRUE(PressOn(MainTitle, "ctrl+a"));
    ASSERT_TRUE(TestXServer()->Key("ctrl+c"));
    EXPECT_TRUE(WaitUntil([] { return TestXServer()->Clipboard() == "Hello"; }))
        << "the main window holds \"" << TestXServer()->Clipboard() << "\"";
    EXPECT_EQ(Server.RequestCount(), 1u);
}
