// Times Enter in the real main window to the result shown in its browser pane, with the
// catalogue's Apertium service against the real local engine, and the same request sent by the
// curl tool to the same engine. Prints the medians over many runs as
// "enter_ms <median> curl_ms <median> runs <count>".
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

#include "ApertiumEngine.h"
#include "ConfigLookups.h"
#include "EnterTiming.h"
#include "DefaultConfig.h"
#include "ScriptedDialogs.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "frmMain.h"

namespace
{

const char* const Input = "Hello world. How are you?";
const char* const Translation = "Hola Mundo. Cómo eres?";
// The body the window sends for Input with the pair eng|spa.
const char* const Body = "langpair=eng|spa&q=Hello%20world.%20How%20are%20you%3F&markUnknown=no";

} // namespace

int main(int argc, char** argv)
{
    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName("Parlino");

    TApertiumEngine Engine;
    std::string Error;
    if (!Engine.Start(Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return 1;
    }

    TTempSettings Settings;
    TTempDir Work;
    TWorkingDir Cwd(Work.Path());
    TServiceCatalogue Catalogue;
    LoadServiceCatalogue(Catalogue);
    TSimpleXml Config;
    Config.LoadFromString(DefaultConfigText);
    FindChild(AddService(Config, *Catalogue.Find("Apertium"), std::string()), "URL")->SetValue(Engine.Url("/translate"));
    WriteFileBytes("config.xml", Config.SaveToString());

    TScriptedDialogs Dialogs;
    TfrmMain Window(&Dialogs);
    Window.show();

    using TClock = std::chrono::steady_clock;
    bool Shown = false;
    TClock::time_point ShownAt;
    QObject::connect(Window.DefaultWWW, &QTextEdit::textChanged, [&] {
        if (!Shown && Window.DefaultWWW->toPlainText().contains(QString::fromUtf8(Translation)))
        {
            ShownAt = TClock::now();
            Shown = true;
        }
    });

    // The two take turns, so that a busy moment of a shared machine hits both alike.
    const int WarmUp = 3;
    std::vector<double> Enter;
    std::vector<double> Curl;
    for (int Run = 0; Run < WarmUp + Runs; ++Run)
    {
        Window.DefaultWWW->clear();
        Window.memText->setPlainText(QString::fromUtf8(Input));
        Shown = false;
        const TClock::time_point Start = TClock::now();
        QTest::keyClick(Window.memText, Qt::Key_Return);
        const TClock::time_point Deadline = Start + std::chrono::seconds(10);
        while (!Shown && TClock::now() < Deadline && Dialogs.Errors.empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!Shown)
        {
            std::fprintf(stderr, "the translation never appeared in the browser pane%s%s\n",
                         Dialogs.Errors.empty() ? "" : ": ", Dialogs.Errors.empty() ? "" : Dialogs.Errors[0].second.c_str());
            return 1;
        }
        // Let the request finish its bookkeeping before the next one.
        QTest::qWait(5);
        const double Ms = CurlMilliseconds(Engine.Url("/translate"), std::string("--data-raw '") + Body + "'");
        if (Ms < 0)
        {
            std::fprintf(stderr, "curl failed (is the curl tool installed?)\n");
            return 1;
        }
        if (Run >= WarmUp)
        {
            Enter.push_back(std::chrono::duration<double, std::milli>(ShownAt - Start).count());
            Curl.push_back(Ms);
        }
    }
    std::printf("enter_ms %.3f curl_ms %.3f runs %d\n", Median(Enter), Median(Curl), Runs);
    return 0;
}
