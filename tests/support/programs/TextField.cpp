// Another program the user works in: a window titled with its first argument holding a line edit
// with the text of its second argument, in which the word of its third argument, when given, is
// selected. The selected word is the primary selection, as after a double-click on it. The
// program writes the field's text to standard output, one line at start and one at each change,
// until it is ended. Without a word it is just the window of another program, which holds the
// focus while a test acts elsewhere on the desktop, as a browser does where the user selected text.
//
//   parlino_text_field "Notes" "Good morning friends" morning
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: parlino_text_field TITLE TEXT [WORD]\n");
        return 2;
    }
    QLineEdit field(QString::fromLocal8Bit(argv[2]));
    field.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    field.setMinimumWidth(300);
    const auto report = [](const QString& Text) {
        std::printf("%s\n", Text.toUtf8().constData());
        std::fflush(stdout);
    };
    QObject::connect(&field, &QLineEdit::textChanged, report);
    field.show();
    if (argc > 3) {
        const QString word = QString::fromLocal8Bit(argv[3]);
        field.setSelection(field.text().indexOf(word), word.size());
        // A selection made by the program itself does not reach the primary selection as one
        // made with the mouse does.
        QGuiApplication::clipboard()->setText(word, QClipboard::Selection);
    }
    report(field.text());
    return app.exec();
}
