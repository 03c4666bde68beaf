/*
 * Reads and writes the program's settings through a new QSettings for each call. Reads catch every
 * exception and turn missing or ill-typed values into an absent result. WriteInt syncs at once and
 * throws when the store fails, and the stay-on-top and pop-up readers build on Read.
 */
#include "AppSettings.h"

#include "SettingsValue.h"

#include <QRegularExpression>
#include <QSettings>

#include <stdexcept>

namespace {

const char* const SettingsOrganization = "Halvark";
const char* const SettingsApplication = "Parlino";

// Decimal text, blanks around it allowed: "1", " -3 ", "1.0".
std::optional<double> NumberOf(const QString& Text)
{
    static const QRegularExpression Decimal(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!Decimal.match(Text).hasMatch())
        return std::nullopt;
    bool Ok = false;
    const double Number = Text.trimmed().toDouble(&Ok);
    if (!Ok)
        return std::nullopt;
    return Number;
}

std::string StatusText(QSettings::Status Status)
{
    switch (Status) {
    case QSettings::AccessError:
        return "access denied";
    case QSettings::FormatError:
        return "the settings file is malformed";
    default:
        return "unknown error";
    }
}

} // namespace

std::optional<TSettingValue> TAppSettings::Read(const std::string& Name) const
{
    try {
        QSettings Settings(SettingsOrganization, SettingsApplication);
        const QString Key = QString::fromStdString(Name);
        if (!Settings.contains(Key))
            return std::nullopt;
        const QVariant Value = Settings.value(Key);
        TSettingValue Result;
        // Integers become numbers. Text goes through NumberOf, and text that is no number still
        // yields a present value whose empty Number equals nothing. Any other type counts as
        // absent.
        if (IsIntegerValue(Value))
            Result.Number = Value.toDouble();
        else if (Value.typeId() == QMetaType::QString)
            Result.Number = NumberOf(Value.toString());
        else
            return std::nullopt;
        return Result;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> TAppSettings::ReadText(const std::string& Name) const
{
    try {
        QSettings Settings(SettingsOrganization, SettingsApplication);
        const QString Key = QString::fromStdString(Name);
        if (!Settings.contains(Key))
            return std::nullopt;
        const QVariant Value = Settings.value(Key);
        if (!Value.canConvert<QString>())
            return std::nullopt;
        return Value.toString().toStdString();
    } catch (...) {
        return std::nullopt;
    }
}

void TAppSettings::WriteInt(const std::string& Name, int Value)
{
    QSettings Settings(SettingsOrganization, SettingsApplication);
    Settings.setValue(QString::fromStdString(Name), Value);
    // sync writes at once, so a failed store shows in status() right here.
    Settings.sync();
    if (Settings.status() != QSettings::NoError)
        throw std::runtime_error("Cannot write the setting '" + Name + "' to '"
                                 + Settings.fileName().toStdString() + "': " + StatusText(Settings.status()));
}

std::optional<bool> TAppSettings::ReadStayOnTop() const
{
    const auto Value = Read(StayOnTop);
    if (!Value)
        return std::nullopt;
    return Value->Equals(1);
}

void TAppSettings::WriteStayOnTop(bool OnTop)
{
    WriteInt(StayOnTop, OnTop ? 1 : 0);
}

bool TAppSettings::ReadResultInPopup() const
{
    const auto Value = Read(ResultInPopup);
    // An absent value and text such as "no" that is no number both give true; only a stored 0, or
    // text such as "0.0", gives false.
    return !Value || !Value->Equals(0);
}
