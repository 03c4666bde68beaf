/*
 * Asks whether the program starts with the logon and records the answer: TStartupEntry writes or
 * removes the autostart file, and AskStartup is set to 0 so the first-run question is not
 * repeated. An existing entry is only rewritten with the current path.
 */
#include "StartupRegistration.h"

#include "Dialogs.h"

// Both questions are built from this macro through literal concatenation, so FirstRunQuestion
// begins with StartUpQuestion's text.
#define PARLINO_STARTUP_QUESTION "Do you want to start automatically Parlino\r\nwhen Windows starts up?!"

const char* const TStartupRegistration::StartUpQuestion = PARLINO_STARTUP_QUESTION;
const char* const TStartupRegistration::FirstRunQuestion =
    PARLINO_STARTUP_QUESTION "\r\n"
    "\r\n"
    "Hint: You can remove Parlino from start up \r\n"
    "calling \"StartUp?\" in the application menu.";

#undef PARLINO_STARTUP_QUESTION

void TStartupRegistration::CheckStartupRegistration(TDialogs& Dialogs, const std::string& ProgramPath)
{
    const auto AskStartup = FSettings.Read(TAppSettings::AskStartup);
    // Only a stored 0 skips the check. A missing setting or any other value goes on.
    if (AskStartup && AskStartup->Equals(0))
        return;
    if (FEntry.Exists()) {
        // Keeps the entry pointing at the program wherever it lies now; asks nothing and leaves
        // AskStartup alone, so this repeats at every start.
        FEntry.Write(ProgramPath);
        return;
    }
    RecordAnswer(Dialogs.Confirm(FirstRunQuestion), ProgramPath);
}

void TStartupRegistration::RemoveFromStartUp(TDialogs& Dialogs, const std::string& ProgramPath)
{
    RecordAnswer(Dialogs.Confirm(StartUpQuestion), ProgramPath);
}

void TStartupRegistration::RecordAnswer(bool Yes, const std::string& ProgramPath)
{
    if (Yes)
        FEntry.Write(ProgramPath);
    else
        FEntry.Remove();
    // This is written after Write or Remove, so when either throws, the setting is left unchanged.
    FSettings.WriteInt(TAppSettings::AskStartup, 0);
}
