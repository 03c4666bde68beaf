#pragma once

class QWidget;

// Switches Qt::WindowStaysOnTopHint of Window. Qt re-creates a window to change its flags, which
// hides it; the window comes back at the same position and size, shown if it was shown, with its
// contents untouched.
void ApplyStayOnTopHint(QWidget* Window, bool OnTop);
