/*
 * Runs a piece of work and turns any exception it throws into the application's error box, so the
 * failure stops there.
 */
#include "ErrorGuard.h"

#include "AppTexts.h"
#include "Dialogs.h"

#include <exception>

bool TErrorGuard::Run(const std::function<void()>& Fn) const
{
    try {
        Fn();
        return true;
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Unknown error");
    }
    return false;
}

void TErrorGuard::ShowError(const std::string& Message) const
{
    ShowBox(ApplicationTitle, BoxText(Message));
}

void TErrorGuard::ShowBox(const std::string& Caption, const std::string& Text) const
{
    // Showing the box must not throw out of the guard either.
    try {
        FDialogs.ShowError(Caption, Text);
    } catch (...) {
    }
}

std::string TErrorGuard::BoxText(const std::string& Message)
{
    // A message already ending in a full stop stays as it is: "Failed." and "Failed" both give
    // "Failed."; an empty message gives ".".
    if (!Message.empty() && Message.back() == '.')
        return Message;
    return Message + ".";
}
