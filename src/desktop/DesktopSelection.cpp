#include "DesktopSelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

namespace {

// wl-paste answers at once where the compositor offers data control; a desktop that has to
// hand it the focus first takes a moment longer.
constexpr int DataControlTimeoutMs = 2000;

// A Wayland program reads the selection only while one of its windows has the focus, and the
// key that asks for it is pressed in another program's window. wlroots desktops and KDE Plasma
// let a program read it without the focus through their data-control protocol, which wl-paste
// (wl-clipboard) speaks; where there is no such desktop or no wl-paste, the text is empty.
QString ReadThroughDataControl(QClipboard::Mode Mode)
{
    if (!qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return QString();
    QStringList arguments = {QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("text")};
    if (Mode == QClipboard::Selection)
        arguments.prepend(QStringLiteral("--primary"));
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), arguments, QIODevice::ReadOnly);
    if (!paste.waitForFinished(DataControlTimeoutMs)) {
        paste.kill();
        paste.waitForFinished(DataControlTimeoutMs);
        return QString();
    }
    if (paste.exitStatus() != QProcess::NormalExit || paste.exitCode() != 0)
        return QString();
    return QString::fromUtf8(paste.readAllStandardOutput());
}

QString Read(QClipboard::Mode Mode)
{
    const QString controlled = ReadThroughDataControl(Mode);
    if (!controlled.trimmed().isEmpty())
        return controlled;
    return QGuiApplication::clipboard()->text(Mode);
}

} // namespace

QString TDesktopSelection::Selected()
{
    // Under Wayland the primary selection is there when the compositor offers it, whatever Qt
    // knows of it without the focus.
    if (!QGuiApplication::clipboard()->supportsSelection() && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return QString();
    const QString selected = Read(QClipboard::Selection);
    return selected.trimmed().isEmpty() ? QString() : selected;
}

QString TDesktopSelection::Text()
{
    const QString selected = Selected();
    if (!selected.isEmpty())
        return selected;
    const QString copied = Read(QClipboard::Clipboard);
    return copied.trimmed().isEmpty() ? QString() : copied;
}
