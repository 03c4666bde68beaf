// Times Enter in the real main window to the result shown in its browser pane, against a service
// on the loopback server, and the bare exchange of the same page by the curl tool. Prints the
// medians over many runs as "enter_ms <median> curl_ms <median> runs <count>".
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EnterTiming.h"
#include "LoopbackHttpServer.h"
#include "LoopService.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "frmMain.h"

namespace
{

const char* const Translation = "Guten Morgen";

} // namespace

int main(int argc, char** argv)
{
    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName("Parlino");

    TTempSettings Settings;
    TTempDir Work;
    TWorkingDir Cwd(Work.Path());
    TLoopbackHttpServer Server;
    Server.SetResponse("/tr", TLoopbackResponse::Ok(AnswerPage(Translation)));
    WriteFileBytes("config.xml", LoopConfig(Server.Url("/tr")));

    TScriptedDialogs Dialogs;
    TfrmMain Window(&Dialogs);
    Window.show();

    using TClock = std::chrono::steady_clock;
    TResultWait Shown;
    TClock::time_point ShownAt;
    QObject::connect(Window.DefaultWWW, &QTextEdit::textChanged, [&] {
        if (!Shown.Done() && Window.DefaultWWW->toPlainText().contains(QLatin1String(Translation)))
        {
            ShownAt = TClock::now();
            Shown.Arrived();
        }
    });

    const int WarmUp = 3;
    std::vector<double> Enter;
    for (int Run = 0; Run < WarmUp + Runs; ++Run)
    {
        Window.DefaultWWW->clear();
        Window.memText->setPlainText("Good morning");
        Shown.Reset();
        const TClock::time_point Start = TClock::now();
        QTest::keyClick(Window.memText, Qt::Key_Return);
        if (!Shown.Wait(10000))
        {
            std::fprintf(stderr, "the result never appeared in the browser pane\n");
            return 1;
        }
        // Let the request finish its bookkeeping before the next Enter.
        QTest::qWait(5);
        if (Run >= WarmUp)
            Enter.push_back(std::chrono::duration<double, std::milli>(ShownAt - Start).count());
    }

    const double Curl = CurlMedianMilliseconds(Server.Url("/tr?lp=EN_DE&q=Good%20morning"), Runs, WarmUp);
    if (Curl < 0)
        return 1;
    std::printf("enter_ms %.3f curl_ms %.3f runs %d\n", Median(Enter), Curl, Runs);
    return 0;
}
