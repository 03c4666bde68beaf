/*
 * Holds the table of remote commands and passes requests from the single-instance channel to the
 * main window. Serve registers one handler for each row. Until Attach supplies the window, a
 * handler queues its request. Commands that do not run later answer with their own result.
 * RunsLater commands are put off by a zero-delay timer. Run finds a row by its name.
 */
#include "RemoteCommands.h"

#include "DesktopGestures.h"
#include "frmMain.h"

#include <QAction>
#include <QTimer>

const std::vector<TRemoteCommands::TCommand>& TRemoteCommands::Commands()
{
    static const std::vector<TCommand> commands = {
        {TSingleInstance::ShowRequest, nullptr, "Show the window.",
         [](TfrmMain& w, const QString&) { return w.AnotherStartRequest(); }, false},
        {"translate-selection", nullptr, "Translate the text selected in any program.",
         [](TfrmMain& w, const QString&) {
             w.actTranslateSelection->trigger();
             return true;
         },
         true},
        {"translate-screen", nullptr, "Read the text in an area of the screen and translate it.",
         [](TfrmMain& w, const QString&) {
             w.actTranslateScreen->trigger();
             return true;
         },
         true},
        {"translate", "TEXT", "Put TEXT into the window and translate it the way its language says.",
         [](TfrmMain& w, const QString& Text) {
             return w.Guard().Run([&] { w.Gestures->TranslateText(Text.toUtf8().toStdString()); });
         },
         true},
    };
    return commands;
}

void TRemoteCommands::Serve(TSingleInstance& Instance)
{
    for (const TCommand& command : Commands()) {
        const QString name = QString::fromLatin1(command.Name);
        const bool later = command.RunsLater;
        Instance.Accept(name, [this, name, later](const QString& Argument) {
            if (!FWindow) {
                // Queued requests are answered "taken" now; Attach later runs them in the order
                // they came, and their results are dropped.
                FWaiting.push_back({name, Argument});
                return true;
            }
            if (!later)
                return Run(*FWindow, {name, Argument});
            // FWindow is the timer's context, so the call is dropped if the window is destroyed
            // first.
            QTimer::singleShot(0, FWindow, [this, name, Argument] { Run(*FWindow, {name, Argument}); });
            return true;
        });
    }
}

void TRemoteCommands::Attach(TfrmMain& Window)
{
    FWindow = &Window;
    for (const TInstanceRequest& request : FWaiting)
        Run(Window, request);
    // Cleared after running, so a second Attach does not repeat them.
    FWaiting.clear();
}

bool TRemoteCommands::Run(TfrmMain& Window, const TInstanceRequest& Request)
{
    for (const TCommand& command : Commands())
        if (Request.Name == QLatin1String(command.Name))
            return command.Run(Window, Request.Argument);
    return false;
}
