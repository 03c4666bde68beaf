#include "DesktopSelection.h"

#include <QClipboard>
#include <QGuiApplication>

QString TDesktopSelection::Text()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        const QString selected = clipboard->text(QClipboard::Selection);
        if (!selected.trimmed().isEmpty())
            return selected;
    }
    const QString copied = clipboard->text(QClipboard::Clipboard);
    return copied.trimmed().isEmpty() ? QString() : copied;
}
