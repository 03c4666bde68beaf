#include "SingleInstance.h"
#include "TempDir.h"

#include <QDir>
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
        const QString root = QString::fromStdString(Dir.Path());
        for (const char* sub : {"run", "config/Halvark", "home", "work"})
            ASSERT_TRUE(QDir().mkpath(root + "/" + sub));
        QFile::setPermissions(root + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WriteFileBytes(Dir.File("config/Halvark/Parlino.conf"), "[General]\nAskStartup=0\n");
        Env = QProcessEnvironment::systemEnvironment();
        Env.insert("QT_QPA_PLATFORM", "offscreen");
        Env.insert("XDG_RUNTIME_DIR", root + "/run");
        Env.insert("XDG_CONFIG_HOME", root + "/config");
        Env.insert("HOME", root + "/home");
        Env.remove("WAYLAND_DISPLAY");
        Session = root + "/run";
    }

    void TearDown() override
    {
        for (auto& p : Running)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(StartTimeoutMs);
            }
    }

    QProcess& Launch()
    {
        Running.push_back(std::make_unique<QProcess>());
        QProcess& p = *Running.back();
        p.setProcessEnvironment(Env);
        p.setWorkingDirectory(QString::fromStdString(Dir.File("work")));
        p.start(PARLINO_PROGRAM, {});
        EXPECT_TRUE(p.waitForStarted(StartTimeoutMs));
        return p;
    }

    // Starts the session's Parlino and waits until it listens for later starts (a socket file
    // alone may be a dead one's).
    QProcess& LaunchFirst()
    {
        QProcess& p = Launch();
        const TSingleInstance names(Session);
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
    void ExpectHandOver()
    {
        QProcess& later = Launch();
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
    EXPECT_FALSE(QFile::exists(TSingleInstance(Session).LockFileName()));
    EXPECT_FALSE(QFile::exists(TSingleInstance(Session).SocketName()));
}

TEST_F(SingleInstanceProcessTest, ACrashedFirstDoesNotLockOutTheNextStart)
{
    QProcess& crashed = LaunchFirst();
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(StartTimeoutMs));
    const TSingleInstance names(Session);
    ASSERT_TRUE(QFile::exists(names.LockFileName()));
    ASSERT_TRUE(QFile::exists(names.SocketName()));

    // The next start takes the session over, and the one after hands over to it.
    QProcess& next = LaunchFirst();
    ExpectHandOver();
    EXPECT_EQ(next.state(), QProcess::Running);
}
