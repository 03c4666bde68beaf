// Times Enter in the real main window, with the dictionary service current, to the entry painted
// in its browser pane, against a dictd started here on a free port (a small database made by
// dictfmt), and curl's own dict:// exchange of the same look-up with the same server. Prints the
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

#include "DictFixtures.h"
#include "DictLookup.h"
#include "DictServer.h"
#include "EnterTiming.h"
#include "LoopService.h"
#include "LoopbackHttpServer.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "frmMain.h"

namespace
{

using TClock = std::chrono::steady_clock;

const char* const Word = "house";
// A line of the fixture's entry for the word: its example.
const char* const EntryLine = "ein Haus bauen";

// Notes the moment the browser pane has painted the entry.
class TPaintWatch : public QObject
{
public:
    TPaintWatch(QTextBrowser& Pane, TResultWait& Shown) : FPane(Pane), FShown(Shown)
    {
        Pane.viewport()->installEventFilter(this);
    }
    TClock::time_point PaintedAt;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Paint || FShown.Done() ||
            !FPane.toPlainText().contains(QLatin1String(EntryLine)))
            return false;
        // The widget paints first, so that the moment taken is the end of the painting.
        Watched->removeEventFilter(this);
        QCoreApplication::sendEvent(Watched, Event);
        Watched->installEventFilter(this);
        PaintedAt = TClock::now();
        FShown.Arrived();
        return true;
    }

private:
    QTextBrowser& FPane;
    TResultWait& FShown;
};

} // namespace

int main(int argc, char** argv)
{
    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName("Parlino");

    if (!TDictServer::Installed())
    {
        std::fprintf(stderr, "dictd is not installed (make deps)\n");
        return 1;
    }
    TDictServer Dictd;
    std::string Error;
    if (!Dictd.Start({{"fd-eng-deu", EnglishGermanFixture}}, false, Error))
    {
        std::fprintf(stderr, "dictd did not start: %s\n", Error.c_str());
        return 1;
    }

    TTempSettings Settings;
    TTempDir Work;
    TWorkingDir Cwd(Work.Path());
    // The translation service beside it is never asked: the dictionary is the current service.
    TLoopbackHttpServer Server;
    WriteFileBytes("config.xml", ConfigWithDictionary(Server.Url("/tr"), Dictd.Address(), true));

    TScriptedDialogs Dialogs;
    TfrmMain Window(&Dialogs);
    Window.show();
    if (Window.SelectedTranslator() != "Dictionary")
    {
        std::fprintf(stderr, "the dictionary service is not the current one\n");
        return 1;
    }
    TResultWait Shown;
    TPaintWatch Watch(*Window.DefaultWWW, Shown);
    const std::string Url = DictDefineUrl(Dictd.Address(), Word, "fd-eng-deu");

    // The two take turns, so that a busy moment of a shared machine hits both alike.
    const int WarmUp = 3;
    std::vector<double> Enter;
    std::vector<double> Curl;
    for (int Run = 0; Run < WarmUp + Runs; ++Run)
    {
        Window.DefaultWWW->clear();
        Window.memText->setPlainText(QLatin1String(Word));
        // The cleared pane paints before the next Enter, so that only the entry's painting is timed.
        QTest::qWait(5);
        Shown.Reset();
        const TClock::time_point Start = TClock::now();
        QTest::keyClick(Window.memText, Qt::Key_Return);
        if (!Shown.Wait(10000))
        {
            std::fprintf(stderr, "the entry never appeared in the browser pane%s%s\n",
                         Dialogs.Errors.empty() ? "" : ": ", Dialogs.Errors.empty() ? "" : Dialogs.Errors[0].second.c_str());
            return 1;
        }
        // Let the request finish its bookkeeping before the next one.
        QTest::qWait(5);
        const double Ms = CurlMilliseconds(Url);
        if (Ms < 0)
        {
            std::fprintf(stderr, "curl failed (is the curl tool installed?)\n");
            return 1;
        }
        if (Run >= WarmUp)
        {
            Enter.push_back(std::chrono::duration<double, std::milli>(Watch.PaintedAt - Start).count());
            Curl.push_back(Ms);
        }
    }
    std::printf("enter_ms %.3f curl_ms %.3f runs %d\n", Median(Enter), Median(Curl), Runs);
    return 0;
}
