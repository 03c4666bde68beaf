/*
 * Reads and writes the program's settings through QSettings. Read gives TSettings::Read a lookup
 * that returns each stored value as the text of the file, and KeyText to normalise key
 * combinations. Write stores the names that changed and the names Before reported problems for:
 * flags and counts as integers, everything else as text. It then syncs and throws when the file
 * could not be written.
 */
#include "SettingsStore.h"

#include "SettingsTable.h"
#include "X11Keys.h"

#include <QKeySequence>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace {

const char* const SettingsOrganization = "Halvark";
const char* const SettingsApplication = "Parlino";

// The value as the file's text: QSettings hands back a bool for "true", a list for "a, b".
std::optional<std::string> RawText(const QSettings& Settings, const char* Name)
{
    const QString key = QString::fromLatin1(Name);
    // A missing key gives nullopt, so an absent setting differs from an empty one.
    if (!Settings.contains(key))
        return std::nullopt;
    const QVariant value = Settings.value(key);
    // Example: "a, b" read back as the list {"a", "b"} is joined to "a, b" again.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", ")).toStdString();
    if (!value.canConvert<QString>())
        return std::string("?");
    return value.toString().toStdString();
}

} // namespace

TSettings TSettingsStore::Read()
{
    const QSettings settings(SettingsOrganization, SettingsApplication);
    return TSettings::Read([&](const char* Name) { return RawText(settings, Name); }, &KeyText);
}

void TSettingsStore::Write(const TSettings& Before, const TSettings& Now)
{
    std::vector<std::string> names = Now.Changed(Before);
    // Each problem name is added once, skipping names that already changed.
    for (const TSettingProblem& problem : Before.Problems())
        if (std::find(names.begin(), names.end(), problem.Name) == names.end())
            names.push_back(problem.Name);
    if (names.empty())
        return;
    QSettings settings(SettingsOrganization, SettingsApplication);
    for (const std::string& name : names) {
        const TSettingRow* row = TSettingsTable::Find(name.c_str());
        const QString key = QString::fromStdString(name);
        const std::string& text = Now.Text(row->Name);
        if (row->Kind == skFlag || row->Kind == skCount)
            settings.setValue(key, static_cast<int>(Now.Count(row->Name)));
        else
            settings.setValue(key, QString::fromStdString(text));
    }
    // Syncing first makes a write failure show in the status.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("Cannot write the settings to '" + settings.fileName().toStdString() + "'.");
}

std::optional<std::string> TSettingsStore::KeyText(const std::string& Text)
{
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(Text), QKeySequence::PortableText);
    // Example: "ctrl+alt+g" is one known key with a keysym and gives "Ctrl+Alt+G"; "ctrl+a,
    // ctrl+b" counts two keys and gives nullopt.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown || TX11Keys::FromSequence(sequence).Keysym == 0)
        return std::nullopt;
    return sequence.toString(QKeySequence::PortableText).toStdString();
}
