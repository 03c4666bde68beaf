#pragma once

#include <Qt>

class QWidget;

// Switches Qt::WindowStaysOnTopHint of Window. Qt re-creates a window to change its flags, which
// hides it; the window comes back at the same position and size, shown if it was shown, with its
// contents untouched.
void ApplyStayOnTopHint(QWidget* Window, bool OnTop);

// Gives Window the flags Flags (its kind and hints) in the same way: place, size, state,
// visibility and contents are kept.
void ApplyWindowFlags(QWidget* Window, Qt::WindowFlags Flags);
