#pragma once

#include <QString>

// The text selected anywhere on the desktop: the primary selection where the platform has one
// (X11: what the mouse selected, no copy needed), otherwise, or when it holds nothing but blanks,
// the clipboard. Empty when neither holds text.
class TDesktopSelection
{
public:
    static QString Text();
};
