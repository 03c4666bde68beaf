#include <QApplication>
#include <QLineEdit>

// The window of another program, which holds the focus while a test acts elsewhere on the desktop,
// as a browser does where the user selected text.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit window(QStringLiteral("Some text in another program"));
    window.setWindowTitle(QStringLiteral("Another program"));
    window.resize(400, 60);
    window.show();
    return QApplication::exec();
}
