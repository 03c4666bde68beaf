#pragma once

#include <QString>

// The text selected anywhere on the desktop: the primary selection where the platform has one
// (X11: what the mouse selected, no copy needed), otherwise, or when it holds nothing but blanks,
// the clipboard. Empty when neither holds text. In a Wayland session both are read through the
// compositor's data control where it offers that (wlroots desktops, KDE Plasma), since the key
// that asks is pressed while another program has the focus.
class TDesktopSelection
{
public:
    static QString Text();
    // The selection alone, without the clipboard: what a replace takes the place of. Empty when
    // nothing but blanks is selected.
    static QString Selected();
};
