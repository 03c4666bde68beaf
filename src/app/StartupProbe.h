#pragma once

#include <QObject>

class QWidget;

// For measuring start-up from outside: when the environment variable PARLINO_STARTUP_PROBE is
// set, the first time the window is exposed on the screen one line goes to standard output,
// "shown <CLOCK_REALTIME in ns> <resident set in kB> <proportional set in kB>", and the program
// quits. Without the variable nothing is watched.
class TStartupProbe : public QObject
{
public:
    static constexpr const char* Variable = "PARLINO_STARTUP_PROBE";

    // Watches Window (already shown, so that it has its platform window) when the variable asks.
    static void WatchIfAsked(QWidget& Window);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    using QObject::QObject;
    bool FReported = false;
};
