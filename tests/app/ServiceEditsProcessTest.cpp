#include "AppFixture.h"

#include "EventWait.h"
#include "ProgramSession.h"
#include "XGrabProbe.h"
#include "XServer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sstream>

// The built program on a private X server, driven with the pointer and keys as a user drives it,
// then ended by a signal as a log-off ends it: what the user changed must already be on disk.

namespace {

constexpr int TimeoutMs = 30000;

// Where the drop-down arrow of the translator button lies inside the window, taken from the same
// window built here: the program lays out its tool bar the same way on either platform.
QPoint TranslatorArrowInWindow()
{
    TScriptedDialogs dialogs;
    TfrmMain window(&dialogs);
    window.show();
    QCoreApplication::processEvents();
    QToolButton* button = window.tbSelectTranslator;
    return button->mapTo(&window, QPoint(button->width() - 4, button->height() / 2));
}

// The position of the program's top-level window named like Title, from xdotool.
bool WindowPosition(const TXServer& X, const std::string& Title, QPoint& Position)
{
    std::string found;
    if (X.Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", Title}, std::string(), &found) != 0)
        return false;
    std::istringstream ids(found);
    std::string id;
    std::string shell;
    if (!(ids >> id) || X.Run({"xdotool", "getwindowgeometry", "--shell", id}, std::string(), &shell) != 0)
        return false;
    std::istringstream lines(shell);
    int x = -1;
    int y = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0)
            x = std::stoi(line.substr(2));
        else if (line.rfind("Y=", 0) == 0)
            y = std::stoi(line.substr(2));
    }
    Position = QPoint(x, y);
    return x >= 0 && y >= 0;
}

} // namespace

class ServiceEditsProcessTest : public TAppFixture
{
protected:
    void SetUp() override
    {
        if (!X.Running())
            GTEST_SKIP() << X.Reason();
        TAppFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(PrepareProgramSession(Session, Env));
        Env.insert("QT_QPA_PLATFORM", "xcb");
        Env.insert("DISPLAY", QString::fromStdString(X.Display()));
    }

    void TearDown() override
    {
        if (Program.state() != QProcess::NotRunning) {
            Program.kill();
            Program.waitForFinished(TimeoutMs);
        }
        TAppFixture::TearDown();
    }

    TXServer X;
    TTempDir Session;
    QProcessEnvironment Env;
    QProcess Program;
};

TEST_F(ServiceEditsProcessTest, AnAddedServiceSurvivesTheProgramEndedByASignal)
{
    const QPoint arrow = TranslatorArrowInWindow();
    const std::string config = Session.File("work/config.xml");

    Program.setProcessEnvironment(Env);
    Program.setWorkingDirectory(QString::fromStdString(Session.File("work")));
    Program.start(PARLINO_PROGRAM, {});
    ASSERT_TRUE(Program.waitForStarted(TimeoutMs));
    QPoint window;
    ASSERT_TRUE(WindowPosition(X, "^Parlino  on Babelfish", window)) << Program.readAllStandardError().toStdString();

    // The translator menu from its arrow; from its end, up to "Add a service", into it, and
    // the first service of the catalogue, which needs no key.
    ASSERT_TRUE(X.MovePointer(window.x() + arrow.x(), window.y() + arrow.y()));
    ASSERT_TRUE(X.Click(1));
    ASSERT_TRUE(RunEventsUntil([&] { return XInputGrabbed(X.Display()); }, TimeoutMs)) << "no menu opened";
    for (const char* key : {"Up", "Up", "Right", "Return"})
        ASSERT_TRUE(X.Key(key));
    ASSERT_TRUE(RunEventsUntil([&] { return FileExists(config) && ReadFileBytes(config).find("<name>Apertium</name>") != std::string::npos; },
                               TimeoutMs))
        << "the added service is not on disk";

    // A log-off: the program ends without writing anything more.
    Program.terminate();
    ASSERT_TRUE(Program.waitForFinished(TimeoutMs));
    const std::string written = ReadFileBytes(config);
    EXPECT_NE(written.find("<name>Apertium</name>"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(config).permissions() & std::filesystem::perms::all, std::filesystem::perms(0600));
}
