#pragma once

#include "AppSettings.h"
#include "StartupEntry.h"

#include <string>

class TDialogs;

// The question whether the program starts with the user's logon: asked once at the first start,
// and again whenever the user runs the "StartUp?" command. Write failures leave as
// std::runtime_error for the caller's error box.
class TStartupRegistration
{
public:
    static const char* const StartUpQuestion;
    static const char* const FirstRunQuestion;

    // The first step of start-up, before the main window is shown. ProgramPath is the full path
    // of the running program.
    void CheckStartupRegistration(TDialogs& Dialogs, const std::string& ProgramPath);

    // The "StartUp?" command; the caller shows the main window first.
    void RemoveFromStartUp(TDialogs& Dialogs, const std::string& ProgramPath);

    // The Preferences window's "start with the logon": the entry as the user chose, and no
    // first-run question after it, as the command records its answer.
    void SetStartWithLogon(bool On, const std::string& ProgramPath) { RecordAnswer(On, ProgramPath); }

    TAppSettings& Settings() { return FSettings; }
    TStartupEntry& Entry() { return FEntry; }

private:
    // Records the answer: the entry on Yes, none on No, and no further first-run question.
    void RecordAnswer(bool Yes, const std::string& ProgramPath);

    TAppSettings FSettings;
    TStartupEntry FEntry;
};
