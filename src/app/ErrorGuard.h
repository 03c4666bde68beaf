#pragma once

#include <functional>
#include <string>

class TDialogs;

// The one place where a failure of a command, key, event handler or timer ends: it is shown in
// the application's error box and the program carries on. No exception may cross into Qt.
class TErrorGuard
{
public:
    explicit TErrorGuard(TDialogs& Dialogs) : FDialogs(Dialogs) {}

    // Runs Fn; returns false when it failed (the failure has then been shown).
    bool Run(const std::function<void()>& Fn) const;

    // The application's box for Message: title "Parlino", a full stop added.
    void ShowError(const std::string& Message) const;
    // The one way to the error box: every failure the user is shown passes here.
    void ShowBox(const std::string& Caption, const std::string& Text) const;

    // The message as the error box shows it: a full stop added when it has none.
    static std::string BoxText(const std::string& Message);

private:
    TDialogs& FDialogs;
};
