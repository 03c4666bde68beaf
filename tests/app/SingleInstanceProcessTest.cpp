#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "ProgramSession.h"
#include "SingleInstance.h"
#include "TempDir.h"
#include "XGrabProbe.h"
#include "XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The built program, started as a user would start it, in a session of its own: a private
// runtime folder, settings that ask no first-run question, and an empty working directory.

namespace {

// Long enough for a loaded machine or a sanitizer build; a hang, not a slow start, fails.
constexpr int StartTimeoutMs = 30000;

class SingleInstanceProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrepareProgramSession(Dir, Env));
        Env.insert("QT_QPA_PLATFORM", "offscreen");
        // The display names the session; the offscreen platform does not use it otherwise.
        Env.insert("DISPLAY", ":7");
        Session = QString::fromStdString(Dir.File("run"));
    }

    // The lock and socket names of the session on Display.
    TSingleInstance Names(const QString& Display = ":7") const { return TSingleInstance(Session, nullptr, Display); }

    void TearDown() override
    {
        for (auto& p : Running)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(StartTimeoutMs);
            }
    }

    QProcess& Launch(const QStringList& Arguments = {})
    {
        Running.push_back(std::make_unique<QProcess>());
        QProcess& p = *Running.back();
        p.setProcessEnvironment(Env);
        p.setWorkingDirectory(QString::fromStdString(Dir.File("work")));
        p.start(PARLINO_PROGRAM, Arguments);
        EXPECT_TRUE(p.waitForStarted(StartTimeoutMs));
        return p;
    }

    // Starts the session's Parlino and waits until it listens for later starts (a socket file
    // alone may be a dead one's).
    QProcess& LaunchFirst(const QStringList& Arguments = {}, const QString& Display = ":7")
    {
        QProcess& p = Launch(Arguments);
        const TSingleInstance names = Names(Display);
        QElapsedTimer clock;
        clock.start();
        bool listening = false;
        while (!listening && p.state() == QProcess::Running && clock.elapsed() < StartTimeoutMs) {
            QLocalSocket probe;
            probe.connectToServer(names.SocketName());
            listening = probe.waitForConnected(100);
            if (!listening)
                QThread::msleep(20);
        }
        EXPECT_TRUE(listening) << p.readAllStandardError().toStdString();
        return p;
    }

    // Starts Parlino again: it must hand over to the running one and end at once, successfully.
    void ExpectHandOver(const QStringList& Arguments = {})
    {
        QProcess& later = Launch(Arguments);
        ASSERT_TRUE(later.waitForFinished(StartTimeoutMs)) << "a second start keeps running";
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    }

    TTempDir Dir;
    QProcessEnvironment Env;
    QString Session;
    std::vector<std::unique_ptr<QProcess>> Running;
};

} // namespace

TEST_F(SingleInstanceProcessTest, LaterStartsHandOverToTheRunningOne)
{
    QProcess& first = LaunchFirst();
    ExpectHandOver();
    ExpectHandOver();
    EXPECT_EQ(first.state(), QProcess::Running);

    // A termination signal ends it cleanly and frees the session.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(StartTimeoutMs));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(Names().LockFileName()));
    EXPECT_FALSE(QFile::exists(Names().SocketName()));
}

TEST_F(SingleInstanceProcessTest, ACrashedFirstDoesNotLockOutTheNextStart)
{
    QProcess& crashed = LaunchFirst();
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(StartTimeoutMs));
    const TSingleInstance names = Names();
    ASSERT_TRUE(QFile::exists(names.LockFileName()));
    ASSERT_TRUE(QFile::exists(names.SocketName()));

    // The next start takes the session over, and the one after hands over to it.
    QProcess& next = LaunchFirst();
    ExpectHandOver();
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(SingleInstanceProcessTest, EachDisplayHasAParlinoOfItsOwn)
{
    QProcess& first = LaunchFirst();
    Env.insert("DISPLAY", ":8");
    QProcess& second = LaunchFirst({}, ":8");
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_NE(Names(":7").LockFileName(), Names(":8").LockFileName());
    // Each display's later start goes to its own Parlino.
    ExpectHandOver();
    Env.insert("DISPLAY", ":7");
    ExpectHandOver();
}

// The running Parlino on a private X server, translating with a service on the loopback server.
class SingleInstanceRequestTest : public SingleInstanceProcessTest
{
protected:
    void SetUp() override
    {
        if (!X.Running())
            GTEST_SKIP() << X.Reason();
        SingleInstanceProcessTest::SetUp();
        Env.insert("QT_QPA_PLATFORM", "xcb");
        Env.insert("DISPLAY", QString::fromStdString(X.Display()));
        // The service is on this machine, whatever proxy the environment names.
        for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            Env.remove(proxy);
        WriteFileBytes(Dir.File("work/config.xml"), LoopConfig(Server.Url("/t")));
        Server.SetResponse("/t", TLoopbackResponse::Ok(Answer("Good morning")));
    }

    QProcess& LaunchFirst(const QStringList& Arguments = {})
    {
        return SingleInstanceProcessTest::LaunchFirst(Arguments, QString::fromStdString(X.Display()));
    }

    // The query of the Count-th request to the service.
    std::string Query(std::size_t Count)
    {
        if (!Server.WaitForRequests(Count, std::chrono::milliseconds(StartTimeoutMs)))
            return "(no request)";
        const std::string target = Server.Requests()[Count - 1].Target;
        return target.substr(target.find("q=") + 2);
    }

    // Waits for a window whose title matches Title, gives it the focus and presses Keys there as
    // the user would (through XTest, not as an event sent to the window).
    bool PressOn(const std::string& Title, const std::string& Keys)
    {
        return X.Xdotool({"search", "--sync", "--onlyvisible", "--name", Title, "windowfocus", "--sync"}) && X.Key(Keys);
    }

    TXServer X;
    TLoopbackHttpServer Server;
};

TEST_F(SingleInstanceRequestTest, RequestsAreHandedToTheRunningOneWhichConfirms)
{
    QProcess& first = LaunchFirst();
    ExpectHandOver({"--translate", "Guten Tag"});
    EXPECT_EQ(Query(1), "Guten%20Tag");

    // Selected in another program; the later start is not asked what is selected, the running one is.
    ASSERT_TRUE(X.SetPrimary("Guten Abend"));
    ExpectHandOver({"--translate-selection"});
    EXPECT_EQ(Query(2), "Guten%20Abend");

    ExpectHandOver({"--show"});
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(Server.RequestCount(), 2u) << "showing sends nothing";

    // The running one freezes the screen for an area: its overlay holds the pointer until Esc.
    ExpectHandOver({"--translate-screen"});
    QElapsedTimer clock;
    clock.start();
    while (!XInputGrabbed(X.Display()) && clock.elapsed() < StartTimeoutMs)
        QThread::msleep(20);
    EXPECT_TRUE(XInputGrabbed(X.Display())) << "no overlay took the pointer";
    ASSERT_TRUE(X.Key("Escape"));
    clock.restart();
    while (XInputGrabbed(X.Display()) && clock.elapsed() < StartTimeoutMs)
        QThread::msleep(20);
    EXPECT_FALSE(XInputGrabbed(X.Display()));
    EXPECT_EQ(Server.RequestCount(), 2u) << "a cancelled area sends nothing";
}

TEST_F(SingleInstanceRequestTest, WithNoneRunningTheStartBecomesTheRunningOneAndDoesItItself)
{
    const struct {
        QStringList Arguments;
        std::string Query;
    } cases[] = {
        {{"--translate", "Hallo Welt"}, "Hallo%20Welt"},
        {{"--translate-selection"}, "Guten%20Abend"},
    };
    ASSERT_TRUE(X.SetPrimary("Guten Abend"));
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QProcess& first = LaunchFirst(c.Arguments);
        EXPECT_EQ(Query(++sent), c.Query);
        ExpectHandOver();
        EXPECT_EQ(first.state(), QProcess::Running);
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(StartTimeoutMs));
    }
}

TEST_F(SingleInstanceRequestTest, ExitAnsweredYesEndsTheProgramEveryTime)
{
    // The ending was lost now and then, so once is not enough.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        QProcess& p = LaunchFirst();
        // Alt+X on the window asks; Enter gives the question its default answer, Yes.
        ASSERT_TRUE(PressOn("^Parlino  on ", "alt+x"));
        ASSERT_TRUE(PressOn("^Parlino$", "Return"));
        ASSERT_TRUE(p.waitForFinished(StartTimeoutMs)) << "the program ran on after Exit";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(Names(QString::fromStdString(X.Display())).LockFileName()));
        EXPECT_TRUE(QFile::exists(QString::fromStdString(Dir.File("config/Velmot/FormPlace.conf"))))
            << "the placement is saved on the way out";
    }
}

TEST_F(SingleInstanceRequestTest, AHandedOverCommandThatOpensABoxNeitherHoldsTheLaterStartNorCrashes)
{
    // The current service is refused before anything is sent: its header holds a line break.
    std::string config = LoopConfig(Server.Url("/t"));
    config.insert(config.find("  <lsep>"), "  <header>X-A: 1\nX-B: 2</header>\r\n");
    WriteFileBytes(Dir.File("work/config.xml"), config);
    QProcess& first = LaunchFirst();

    // Taken (exit code 0), although the running one now shows the error box.
    ExpectHandOver({"--translate", "Guten Tag"});
    // The box is there; closing it must not touch the later start's connection, gone by now.
    ASSERT_TRUE(PressOn("^Error$", "Return"));
    // Still running and still answering: a later start is taken again.
    ExpectHandOver({"--show"});
    EXPECT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    EXPECT_EQ(Server.RequestCount(), 0u);
}
