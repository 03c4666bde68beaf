// The start-up floor: the window Parlino shows at start, built with the same widgets, actions,
// menus, pictures and tray icon, and nothing else (no settings, no document, no services, no
// single-instance channel, no keys). Parlino's start against it is what its own work costs.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "StartupProbe.h"

namespace {

QIcon Picture(const QString& Name)
{
    const QString base = QStringLiteral(":/images/") + Name;
    QIcon icon(base + QStringLiteral(".png"));
    if (QFile::exists(base + QStringLiteral("@2x.png")))
        icon.addFile(base + QStringLiteral("@2x.png"));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Keeps the event loop running when the window is closed, so the tray icon keeps the process
    // alive.
    QApplication::setQuitOnLastWindowClosed(false);
    // When a system tray exists, the window is a tool window; otherwise it is an ordinary one. It
    // stays on top in both cases.
    QMainWindow window(nullptr, (QSystemTrayIcon::isSystemTrayAvailable() ? Qt::Tool : Qt::Window) |
                                    Qt::WindowStaysOnTopHint);
    std::vector<QIcon> commands, frames;
    // Loads every picture up front, ten command pictures (cmd0 to cmd9) and fourteen tray frames
    // (tray0 to tray13), so start-up pays their loading. The tray shows frames[0].
    for (int i = 0; i < 10; ++i)
        commands.push_back(Picture(QStringLiteral("cmd%1").arg(i)));
    for (int i = 0; i < 14; ++i)
        frames.push_back(Picture(QStringLiteral("tray%1").arg(i)));
    window.setWindowIcon(Picture(QStringLiteral("parlino")));
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    window.setFont(font);
    window.move(299, 231);
    window.resize(654, 255);

    // The commands, with their pictures and keys.
    const struct {
        const char* Caption;
        int Picture;
        QKeySequence Key;
    } commandList[] = {
        {"&Translate", 3, QKeySequence(Qt::Key_Return)}, {"&Clipboard", 7, QKeySequence("Ctrl+Alt+C")},
        {"&Reverse", 6, QKeySequence("Ctrl+Alt+R")},     {"&Look Up", 2, QKeySequence("Ctrl+Alt+L")},
        {"Translat&or", 0, QKeySequence("Ctrl+Alt+X")},  {"&Hide", 4, QKeySequence(Qt::Key_Escape)},
        {"&Show", 8, QKeySequence("Ctrl+Alt+T")},        {"About", 1, QKeySequence(Qt::Key_F1)},
        {"E&xit", 5, QKeySequence("Alt+X")},             {"Copy", 9, QKeySequence()},
        {"StartUp?", -1, QKeySequence()},                {"Stay On Top", -1, QKeySequence()},
        {"Translate &Selection", 3, QKeySequence("Ctrl+Alt+E")},
        {"Translate Screen &Area...", -1, QKeySequence("Ctrl+Alt+O")},
        {"Replace Selection with Translation", -1, QKeySequence("Ctrl+Alt+Y")},
    };
    std::vector<QAction*> actions;
    // Each action is owned by the window and added to it, so its shortcut works while the window
    // has focus. The actions vector keeps commandList's order, and later index lists depend on
    // that: 12 is "Translate &Selection" and 14 is "Replace Selection with Translation".
    for (const auto& c : commandList) {
        auto* action = new QAction(QString::fromUtf8(c.Caption), &window);
        action->setShortcut(c.Key);
        if (c.Picture >= 0)
            action->setIcon(commands[static_cast<std::size_t>(c.Picture)]);
        window.addAction(action);
        actions.push_back(action);
    }

    auto* popup = new QMenu(&window);
    // Numbers index actions and -1 adds a separator. So the menu opens with Translate, Clipboard,
    // Translate Selection, Replace Selection with Translation and Translate Screen Area, then a
    // separator.
    for (int i : {0, 1, 12, 14, 13, -1, 6, 5, -1, 11, 10, -1, 7, -1, 8}) {
        if (i < 0)
            popup->addSeparator();
        else
            popup->addAction(actions[static_cast<std::size_t>(i)]);
    }
    auto* languages = new QMenu(&window);
    auto* translators = new QMenu(&window);
    // Each menu holds a single entry or a small sub-menu, enough to build the menus' widgets.
    translators->addAction(QStringLiteral("Apertium"))->setCheckable(true);
    translators->addSeparator();
    translators->addMenu(QStringLiteral("Add a service"))->addAction(QStringLiteral("MyMemory"));
    translators->addAction(QStringLiteral("Remove Apertium..."));
    languages->addAction(QStringLiteral("English to Spanish"))->setCheckable(true);

    auto* bar = new QToolBar(&window);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; border: none; }"));
    bar->layout()->setSpacing(0);
    window.addToolBar(Qt::TopToolBarArea, bar);
    // Buttons copy the caption and picture of actions 0, 2, 1, 9, 3, 4, 5, 7 and 8, in that order.
    // Only Translate (0) and Translator (4) become split buttons, with the language menu and the
    // translator menu respectively.
    for (int i : {0, 2, 1, 9, 3, 4, 5, 7, 8}) {
        auto* button = new QToolButton(bar);
        QAction* action = actions[static_cast<std::size_t>(i)];
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        if (i == 0 || i == 4) {
            button->setPopupMode(QToolButton::MenuButtonPopup);
            button->setMenu(i == 0 ? languages : translators);
        }
        bar->addWidget(button);
    }

    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel = new QFrame(central);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The sunken panel has a fixed 41-pixel height and 1-pixel margins, so the text editor inside
    // it gets the rest.
    panel->setFixedHeight(41);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    auto* text = new QPlainTextEdit(panel);
    text->setFrameStyle(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text starts fully selected and focused.
    text->setPlainText(QStringLiteral("With Parlino you can easily translate any text."));
    text->selectAll();
    panelLayout->addWidget(text);
    layout->addWidget(panel);
    auto* page = new QTextBrowser(central);
    // Stretch 1 lets the browser take all height left over by the fixed panel and banner.
    layout->addWidget(page, 1);
    // The 64-pixel banner holds an empty label and starts hidden, so it is built but takes no
    // room.
    auto* banner = new QFrame(central);
    banner->setFixedHeight(64);
    new QLabel(banner);
    banner->hide();
    layout->addWidget(banner);
    window.setCentralWidget(central);
    auto* status = new QStatusBar(&window);
    status->addWidget(new QLabel(status), 1);
    window.setStatusBar(status);
    window.setWindowTitle(QStringLiteral("Parlino  on Apertium [English to Spanish]"));
    text->setFocus();

    // The tray icon shows the first frame and opens the popup menu.
    QSystemTrayIcon tray(frames[0]);
    tray.setContextMenu(popup);
    tray.show();

    window.show();
    TStartupProbe::WatchIfAsked(window);
    return QApplication::exec();
}
