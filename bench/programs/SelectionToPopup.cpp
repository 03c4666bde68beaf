// Times the selection key on a private X server, from the key's press to the translation painted
// in the pop-up at the pointer, against a service on the loopback server, and the bare exchange of
// the same request by the curl tool. The selection is owned by another client (xclip), as when
// the user selected a word in another program. Prints the medians over many runs as
// "popup_ms <median> curl_ms <median> runs <count>".
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EnterTiming.h"
#include "LoopbackHttpServer.h"
#include "LoopService.h"
#include "ResultPopup.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "XServer.h"
#include "DesktopGestures.h"
#include "PopupPresenter.h"
#include "frmMain.h"

namespace
{

const char* const Translation = "Guten Morgen";
using TClock = std::chrono::steady_clock;

// Presses and releases Ctrl+Alt+E through XTest on a connection of its own, as a keyboard would.
class TKeyboard
{
public:
    explicit TKeyboard(const std::string& Display) : FConnection(xcb_connect(Display.c_str(), nullptr))
    {
        xcb_key_symbols_t* Symbols = xcb_key_symbols_alloc(FConnection);
        for (xcb_keysym_t Sym : {0xffe3u /* Control_L */, 0xffe9u /* Alt_L */, 0x65u /* e */})
        {
            xcb_keycode_t* Code = xcb_key_symbols_get_keycode(Symbols, Sym);
            FCodes.push_back(Code ? *Code : 0);
            std::free(Code);
        }
        xcb_key_symbols_free(Symbols);
    }
    ~TKeyboard() { xcb_disconnect(FConnection); }

    bool Ready() const
    {
        return !xcb_connection_has_error(FConnection) && std::count(FCodes.begin(), FCodes.end(), 0) == 0;
    }

    // Sends the presses and returns the moment they left for the server; the releases follow.
    TClock::time_point Press()
    {
        for (xcb_keycode_t Code : FCodes)
            xcb_test_fake_input(FConnection, XCB_KEY_PRESS, Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        const TClock::time_point At = TClock::now();
        xcb_flush(FConnection);
        for (auto Code = FCodes.rbegin(); Code != FCodes.rend(); ++Code)
            xcb_test_fake_input(FConnection, XCB_KEY_RELEASE, *Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(FConnection);
        return At;
    }

private:
    xcb_connection_t* FConnection;
    std::vector<xcb_keycode_t> FCodes;
};

// Notes the moment the pop-up's text area has painted the translation.
class TPaintWatch : public QObject
{
public:
    TPaintWatch(TResultPopup& Popup, TResultWait& Shown) : FPopup(Popup), FShown(Shown)
    {
        Popup.memTranslation->viewport()->installEventFilter(this);
    }
    TClock::time_point PaintedAt;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Paint || FShown.Done() || FPopup.Translation() != QLatin1String(Translation))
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
    TResultPopup& FPopup;
    TResultWait& FShown;
};

} // namespace

int main(int argc, char** argv)
{
    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    TXServer X;
    if (!X.Running())
    {
        std::fprintf(stderr, "%s\n", X.Reason().c_str());
        return 1;
    }
    setenv("DISPLAY", X.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    QApplication App(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName("Parlino");

    TTempSettings Settings;
    Settings.WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    TTempDir Work;
    TWorkingDir Cwd(Work.Path());
    TLoopbackHttpServer Server;
    Server.SetResponse("/tr", TLoopbackResponse::Ok(AnswerPage(Translation)));
    WriteFileBytes("config.xml", LoopConfig(Server.Url("/tr")));
    if (!X.SetPrimary("Good morning") || !X.MovePointer(300, 200))
    {
        std::fprintf(stderr, "cannot set the selection (are xclip and xdotool installed?)\n");
        return 1;
    }

    TScriptedDialogs Dialogs;
    TfrmMain Window(&Dialogs);
    TKeyboard Keyboard(X.Display());
    if (!Keyboard.Ready())
    {
        std::fprintf(stderr, "no XTest keyboard on the X server\n");
        return 1;
    }
    TResultWait Shown;
    TPaintWatch Watch(*Window.Presenter->Popup, Shown);

    const int WarmUp = 3;
    std::vector<double> Popup;
    for (int Run = 0; Run < WarmUp + Runs; ++Run)
    {
        Shown.Reset();
        const TClock::time_point Start = Keyboard.Press();
        if (!Shown.Wait(10000))
        {
            std::fprintf(stderr, "the translation never appeared in the pop-up\n");
            return 1;
        }
        if (Run >= WarmUp)
            Popup.push_back(std::chrono::duration<double, std::milli>(Watch.PaintedAt - Start).count());
        // Put away before the next press, as the user does, and let the request end.
        Window.Presenter->Popup->hide();
        QTest::qWait(20);
    }

    const double Curl = CurlMedianMilliseconds(Server.Url("/tr?lp=EN_DE&q=Good%20morning"), Runs, WarmUp);
    if (Curl < 0)
        return 1;
    std::printf("popup_ms %.3f curl_ms %.3f runs %d\n", Median(Popup), Curl, Runs);
    return 0;
}
