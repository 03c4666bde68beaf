#pragma once

#include <string>

// Every question and error box of the program goes through this, so tests can answer them.
class TDialogs
{
public:
    virtual ~TDialogs() = default;

    // A confirmation box: question icon, Yes and No, Yes the default, Esc answers No.
    virtual bool Confirm(const std::string& Text) = 0;

    // A box with the stop/error icon and a single OK button.
    virtual void ShowError(const std::string& Caption, const std::string& Text) = 0;

    // An input box with Prompt, a one-line field, OK and Cancel. Returns false on Cancel;
    // on OK, Text holds what was typed.
    virtual bool AskText(const std::string& Prompt, std::string& Text) = 0;
};
