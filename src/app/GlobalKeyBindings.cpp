/*
 * Binds the program's desktop-wide keys through the global shortcut service and turns each key
 * that could not be had into a sentence for the user. Each key is a TGlobalKey row, and its
 * setting gives the key text. BindKey asks the service for that key and, on success, also sets it
 * on the action so the menus show it. The bind and rebind functions join the rows' sentences,
 * while OwnKeysOf and CommandToBind read the same rows for the Preferences rules and for desktops
 * that bind command lines themselves.
 */
#include "GlobalKeyBindings.h"

#include "AppSettings.h"
#include "GlobalShortcuts.h"
#include "RemoteCommands.h"
#include "Settings.h"
#include "SettingsTable.h"

#include <QAction>
#include <QKeySequence>

#include <algorithm>

namespace {

QString Caption(const QAction& Action)
{
    QString caption = Action.text();
    // An ampersand marks the mnemonic letter in an action's text; it is dropped, so "&Translate"
    // reads "Translate".
    caption.remove(QLatin1Char('&'));
    return caption;
}

// The command as a sentence names it: "Translate Screen Area", without the dots of its caption.
QString CommandName(const QAction& Action)
{
    QString command = Caption(Action);
    if (command.endsWith(QStringLiteral("...")))
        command.chop(3);
    return command;
}

// Binds one key; returns the sentence when it could not be had.
std::string BindKey(TGlobalShortcuts& Shortcuts, const TGlobalKey& Key, const std::string& Text)
{
    // Cleared first, so that a key that is turned off or could not be had shows no shortcut beside
    // the command.
    Key.Action->setShortcut(QKeySequence());
    if (Text.empty())
        return std::string();
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(Text), QKeySequence::PortableText);
    const QString command = Caption(*Key.Action);
    QAction* action = Key.Action;
    // The action is captured by pointer, and the service's callback triggers it as its menu item
    // would.
    switch (Shortcuts.Bind(QString::fromLatin1(Key.Id), command, sequence, [action] { action->trigger(); })) {
    case TGlobalShortcuts::bdBound:
        action->setShortcut(sequence);
        return std::string();
    case TGlobalShortcuts::bdTaken:
        return sequence.toString(QKeySequence::NativeText).toStdString() + " is taken by another program: " +
               CommandName(*action).toStdString() + " has no key of its own.";
    case TGlobalShortcuts::bdUnknownKey:
        return "\"" + Text + "\" in " + Key.Setting + " is not a key: " + CommandName(*action).toStdString() +
               " has no key of its own.";
    // A desktop without global keys gives no sentence, so such a desktop reports no problems at
    // all.
    case TGlobalShortcuts::bdUnsupported:
        break;
    }
    return std::string();
}

std::string Joined(const std::string& Text, const std::string& More)
{
    if (More.empty())
        return Text;
    // Sentences are joined by one blank: "A." and "B." give "A. B."; an empty side leaves the
    // other unchanged.
    return Text.empty() ? More : Text + " " + More;
}

} // namespace

std::vector<TGlobalKey> ProgramGlobalKeys(QAction* TranslateSelection, QAction* TranslateScreen,
                                          QAction* SpeakSelection, QAction* ReplaceSelection)
{
    using T = TSettingsTable;
    return {
        {T::TranslateSelectionKey, T::DefaultTranslateSelectionKey, "translate-selection", TranslateSelection},
        {T::TranslateScreenKey, T::DefaultTranslateScreenKey, "translate-screen", TranslateScreen},
        {T::SpeakSelectionKey, T::DefaultSpeakSelectionKey, "speak-selection", SpeakSelection},
        {T::ReplaceSelectionKey, T::DefaultReplaceSelectionKey, "replace-selection", ReplaceSelection},
    };
}

std::string BindGlobalKeys(TGlobalShortcuts& Shortcuts, const TSettings& Settings, const std::vector<TGlobalKey>& Keys)
{
    std::string problems;
    for (const TGlobalKey& key : Keys)
        problems = Joined(problems, BindKey(Shortcuts, key, Settings.Text(key.Setting)));
    return problems;
}

std::string RebindGlobalKeys(TGlobalShortcuts& Shortcuts, const TSettings& Settings, const std::vector<TGlobalKey>& Keys,
                             const std::vector<std::string>& Changed)
{
    std::string problems;
    for (const TGlobalKey& key : Keys) {
        if (std::find(Changed.begin(), Changed.end(), key.Setting) == Changed.end())
            continue;
        // Both go first, so that two keys that swap places both find theirs free.
        Shortcuts.Unbind(QString::fromLatin1(key.Id));
    }
    for (const TGlobalKey& key : Keys)
        if (std::find(Changed.begin(), Changed.end(), key.Setting) != Changed.end())
            problems = Joined(problems, BindKey(Shortcuts, key, Settings.Text(key.Setting)));
    return problems;
}

std::vector<TOwnKey> OwnKeysOf(const std::vector<QAction*>& WindowActions, const std::vector<TGlobalKey>& Keys)
{
    std::vector<TOwnKey> keys;
    for (const QAction* action : WindowActions) {
        // A hint such as "Show Translate window." is named without its full stop.
        QString hint = action->toolTip();
        if (hint.endsWith(QLatin1Char('.')))
            hint.chop(1);
        for (const QKeySequence& key : action->shortcuts())
            keys.push_back({key.toString(QKeySequence::PortableText).toStdString(), hint.toStdString(), std::string()});
    }
    for (const TGlobalKey& key : Keys)
        keys.push_back({std::string(), CommandName(*key.Action).toStdString(), key.Setting});
    return keys;
}

std::string CommandToBind(const TGlobalKey& Key)
{
    for (const TRemoteCommands::TCommand& command : TRemoteCommands::Commands())
        if (std::string(command.Name) == Key.Id)
            return std::string("parlino --") + command.Name;
    return std::string();
}

std::string BindGlobalKeys(TGlobalShortcuts& Shortcuts, const TAppSettings& Settings,
                           const std::vector<TGlobalKey>& Keys)
{
    std::string problems;
    for (const TGlobalKey& key : Keys) {
        const QString text =
            QString::fromStdString(Settings.ReadText(key.Setting).value_or(key.DefaultKey)).trimmed();
        problems = Joined(problems, BindKey(Shortcuts, key, text.toStdString()));
    }
    return problems;
}
