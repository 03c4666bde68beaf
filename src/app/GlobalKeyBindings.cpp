#include "GlobalKeyBindings.h"

#include "AppSettings.h"
#include "GlobalShortcuts.h"

#include <QAction>
#include <QKeySequence>

std::string BindGlobalKeys(TGlobalShortcuts& Shortcuts, const TAppSettings& Settings,
                           const std::vector<TGlobalKey>& Keys)
{
    std::string problems;
    for (const TGlobalKey& key : Keys) {
        const QString text =
            QString::fromStdString(Settings.ReadText(key.Setting).value_or(key.DefaultKey)).trimmed();
        if (text.isEmpty())
            continue;
        const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
        QString command = key.Action->text();
        command.remove(QLatin1Char('&'));
        QAction* action = key.Action;
        const auto result = Shortcuts.Bind(QString::fromLatin1(key.Id), command, sequence, [action] { action->trigger(); });
        const std::string name = sequence.toString(QKeySequence::NativeText).toStdString();
        std::string problem;
        switch (result) {
        case TGlobalShortcuts::bdBound:
            action->setShortcut(sequence);
            break;
        case TGlobalShortcuts::bdTaken:
            problem = name + " is taken by another program: " + command.toStdString() + " has no key of its own.";
            break;
        case TGlobalShortcuts::bdUnknownKey:
            problem = "\"" + text.toStdString() + "\" in " + key.Setting + " is not a key: " + command.toStdString() +
                      " has no key of its own.";
            break;
        case TGlobalShortcuts::bdUnsupported:
            break;
        }
        if (!problem.empty())
            problems += (problems.empty() ? "" : " ") + problem;
    }
    return problems;
}
