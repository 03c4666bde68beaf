/*
 * Tests TSingleInstance, which keeps one running instance per folder. The first Start holds a lock
 * file and serves a local socket. A later Start sends a request, a name and a text, to the handler
 * registered with Accept; it gets stHandedOver when the handler returns true and stNoAnswer when
 * it returns false. Input that is not a well-formed request closes the connection without calling
 * any handler. Once the first instance is gone, the next Start takes the session.
 */
#include "SingleInstance.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

// A later start blocks while it waits for the answer, and the first instance answers from its
// event loop: the later one runs on a thread while this one pumps events.
TSingleInstance::TStart StartLater(const QString& Folder, const TInstanceRequest& Request = {"show", QString()})
{
    // Folder and Request are copied into the task because it runs on another thread.
    auto later = std::async(std::launch::async, [Folder, Request] { return TSingleInstance(Folder).Start(Request); });
    // The test thread pumps events in 5 ms steps until the later start finishes; without this the
    // first instance never answers and both threads wait.
    while (later.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return later.get();
}

} // namespace

TEST(SingleInstanceTest, TheFirstStartHoldsTheSessionAndLaterStartsHandOver)
{
    TTempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    int requests = 0;
    bool shown = true;
    {
        TSingleInstance first(folder);
        first.Accept("show", [&](const QString&) {
            ++requests;
            return shown;
        });
        ASSERT_EQ(first.Start(), TSingleInstance::stFirst);
        // The first start leaves its lock file in the folder.
        EXPECT_TRUE(QFile::exists(first.LockFileName()));

        // Each handed-over start calls the handler once, so two starts make requests 2.
        EXPECT_EQ(StartLater(folder), TSingleInstance::stHandedOver);
        EXPECT_EQ(StartLater(folder), TSingleInstance::stHandedOver);
        EXPECT_EQ(requests, 2);

        // A first instance that could not show its window does not count as handed over.
        shown = false;
        // The handler still runs (requests 3), but its false makes the later start report
        // stNoAnswer.
        EXPECT_EQ(StartLater(folder), TSingleInstance::stNoAnswer);
        EXPECT_EQ(requests, 3);
    }
    // Once the first has ended, the session is free again and nothing is left behind.
    TSingleInstance next(folder);
    // No socket name is left behind once the first instance is destroyed.
    EXPECT_FALSE(QFile::exists(next.SocketName()));
    EXPECT_EQ(next.Start(), TSingleInstance::stFirst);
}

TEST(SingleInstanceTest, ARequestArrivesWithItsTextWholeAndIsConfirmedOnlyWhenTaken)
{
    TTempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    TSingleInstance first(folder);
    QStringList received;
    bool take = true;
    first.Accept("translate", [&](const QString& Text) {
        received << Text;
        return take;
    });
    ASSERT_EQ(first.Start(), TSingleInstance::stFirst);

    // A newline, non-ASCII letters, a lone space and 200000 characters must each arrive unchanged,
    // in the order sent.
    const QString texts[] = {"Guten Tag", "Zeile 1\nZeile 2 – ü", " ", QString(200000, 'x')};
    for (const QString& text : texts)
        EXPECT_EQ(StartLater(folder, {"translate", text}), TSingleInstance::stHandedOver);
    EXPECT_EQ(received, QStringList(std::begin(texts), std::end(texts)));

    take = false;
    // A refused request gets no confirmation.
    EXPECT_EQ(StartLater(folder, {"translate", "refused"}), TSingleInstance::stNoAnswer);
}

TEST(SingleInstanceTest, AStrangerOnTheSocketIsCutOffWithoutAShowing)
{
    TTempDir dir;
    TSingleInstance first(QString::fromStdString(dir.Path()));
    int requests = 0;
    first.Accept("show", [&](const QString&) {
        ++requests;
        return true;
    });
    ASSERT_EQ(first.Start(), TSingleInstance::stFirst);

    // Three bad inputs: an unknown request name, 100 bytes with no newline, and a show line with
    // trailing characters.
    for (const QByteArray& request : {QByteArray("hide\n"), QByteArray(100, 'x'), QByteArray("show %%%\n")}) {
        QLocalSocket socket;
        socket.connectToServer(first.SocketName());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(request);
        socket.flush();
        // Up to 200 rounds of pumping and a 5 ms wait, about a second, for the first instance to
        // drop the socket.
        for (int i = 0; i < 200 && socket.state() == QLocalSocket::ConnectedState; ++i) {
            QCoreApplication::processEvents();
            socket.waitForDisconnected(5);
        }
        EXPECT_EQ(socket.state(), QLocalSocket::UnconnectedState) << request.constData();
        // The server writes nothing back before cutting the connection.
        EXPECT_EQ(socket.readAll(), QByteArray()) << request.constData();
    }
    EXPECT_EQ(requests, 0);
}

TEST(SingleInstanceTest, AStartWhileTheFirstWindsDownTakesTheSessionOnceTheFirstHasGone)
{
    TTempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    auto first = std::make_unique<TSingleInstance>(folder);
    first->Accept("show", [](const QString&) {
        ADD_FAILURE() << "asked to show a window that is gone";
        return true;
    });
    ASSERT_EQ(first->Start(), TSingleInstance::stFirst);
    // After StopServing the first still holds the lock but answers no one; the handler flags any
    // call as a failure.
    first->StopServing();

    auto later = std::async(std::launch::async, [folder] { return TSingleInstance(folder).Start(); });
    // Meanwhile the later start finds the lock held and no one answering, and keeps trying.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    first.reset();
    EXPECT_EQ(later.get(), TSingleInstance::stFirst);
}
