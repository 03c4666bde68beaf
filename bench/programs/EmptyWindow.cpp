// The start-up peer: the least a Qt Widgets program does to show one window, reporting the moment
// it is shown the same way the program does.
#include <QApplication>
#include <QWidget>

#include "StartupProbe.h"

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    QWidget Window;
    Window.show();
    TStartupProbe::WatchIfAsked(Window);
    return QApplication::exec();
}
