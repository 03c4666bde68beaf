#pragma once

#include "SingleInstance.h"

#include <vector>

class TfrmMain;

// The requests that a start of the program hands to the session's Parlino: each is a
// command-line option and a request of the same name on the single-instance channel. Adding one
// is a row of Commands() (its option then appears in --help and is sent over the channel).
class TRemoteCommands
{
public:
    struct TCommand
    {
        const char* Name;        // the option without "--", and the request's name
        const char* ValueName;   // the option's value in --help; null when it takes none
        const char* Description; // for --help
        // Runs the request on the window; returns whether it was taken.
        bool (*Run)(TfrmMain& Window, const QString& Argument);
        // Answered "taken" at once and run afterwards from the event loop: it may open a box, and
        // the later start must neither wait for the box nor have its connection used while the
        // box runs an event loop of its own.
        bool RunsLater;
    };

    static const std::vector<TCommand>& Commands();

    // Accepts every command on Instance. Requests that come while the window is still being
    // built are taken and run once Attach has given the window; those that run later are taken
    // at once and run from the event loop.
    void Serve(TSingleInstance& Instance);
    void Attach(TfrmMain& Window);

    // Runs Request on the window now; false when it is none of the commands or was not taken.
    static bool Run(TfrmMain& Window, const TInstanceRequest& Request);

private:
    TfrmMain* FWindow = nullptr;
    std::vector<TInstanceRequest> FWaiting;
};
