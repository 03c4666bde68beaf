// The Preferences window alone, in its small owner (TPreferencesOwner), on the display and
// session bus of the environment: for tests that look at it from another process, as a screen
// reader does. Prints "shown" once the window is on the screen.
#include "PreferencesOwner.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("parlino-preferences"));
    TPreferencesOwner owner;
    owner.Form->ShowPreferences();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (owner.Form->windowHandle() && owner.Form->windowHandle()->isExposed()) {
            std::printf("shown\n");
            std::fflush(stdout);
            poll.stop();
        }
    });
    poll.start(20);
    return app.exec();
}
