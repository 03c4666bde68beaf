#pragma once

#include <string>

// What the desktop gestures reach of the main window, and nothing more.
class TGestureHost
{
public:
    virtual ~TGestureHost() = default;

    // Shows the window and brings it to the front.
    virtual void ShowWindow() = 0;
    virtual void ShowIfHidden() = 0;
    // Puts the window out of the way; returns whether it was on the screen.
    virtual bool HideWindow() = 0;
    virtual void SetStatusText(const std::string& Text) = 0;
    // The input field's text, as bytes with lines joined by CR LF.
    virtual std::string InputText() const = 0;
    virtual void SetInputText(const std::string& Text) = 0;
};
