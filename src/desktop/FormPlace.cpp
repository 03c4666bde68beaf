#include "FormPlace.h"

#include "SettingsValue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <optional>
#include <stdexcept>

namespace {

const char* const PlaceOrganization = "Velmot";
const char* const PlaceApplication = "FormPlace";

// An integer of 32 bits, given as such or as text (the settings file keeps numbers as text).
std::optional<int> IntegerOf(const QVariant& Value)
{
    bool Ok = false;
    qlonglong Number = 0;
    if (IsIntegerValue(Value))
        Number = Value.toLongLong(&Ok);
    else if (Value.typeId() == QMetaType::QString)
        Number = Value.toString().trimmed().toLongLong(&Ok, 10);
    else
        return std::nullopt;
    if (!Ok || Number < INT_MIN || Number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(Number);
}

} // namespace

TFormPlace::TFormPlace(QWidget* Owner)
    : QObject(Owner), FForm(Owner ? Owner->window() : nullptr), FRestoreTimer(new QTimer(this))
{
    // Restore checks Remember itself: the holder may switch it off after creation.
    FRestoreTimer->setInterval(RestoreDelayMilliseconds);
    connect(FRestoreTimer, &QTimer::timeout, this, [this] { Restore(); });
    FRestoreTimer->start();
}

TFormPlace::~TFormPlace()
{
    // A failure to write is not reported: the program is ending, and no error may leave a
    // destructor.
    try {
        Save();
    } catch (...) {
    }
}

std::string TFormPlace::Prefix() const
{
    const QString Window = FForm ? FForm->objectName() : QString();
    return (QCoreApplication::applicationName() + "_" + Window).toStdString();
}

TStoredPlacement TFormPlace::ReadStored() const
{
    QSettings Settings(PlaceOrganization, PlaceApplication);
    const std::string Base = Prefix();
    auto Read = [&](const char* Suffix) -> std::optional<int> {
        const std::string Name = Base + Suffix;
        const QString Key = QString::fromStdString(Name);
        if (!Settings.contains(Key))
            return std::nullopt;
        const auto Number = IntegerOf(Settings.value(Key));
        if (!Number)
            throw std::runtime_error("Invalid data type for '" + Name + "'");
        return Number;
    };
    TStoredPlacement Stored;
    Stored.Left = Read("_left");
    Stored.Top = Read("_top");
    Stored.Width = Read("_width");
    Stored.Height = Read("_height");
    return Stored;
}

void TFormPlace::Restore()
{
    FRestoreTimer->stop();
    if (!FRemember || !FForm)
        return;
    TStoredPlacement Stored;
    try {
        Stored = ReadStored();
    } catch (const std::exception& Error) {
        // The window keeps the place it has.
        if (FOnError)
            FOnError(Error.what());
        return;
    }
    const QScreen* Screen = QGuiApplication::primaryScreen();
    const QSize ScreenSize = Screen ? Screen->geometry().size() : QSize();
    const TFormPlacement Place =
        RestoredPlacement(Stored, ScreenSize.width(), ScreenSize.height(), FForm->width(), FForm->height());
    // The place of the contents rather than of the frame: the window manager may not have framed
    // the window yet, and a frame position taken then comes back shifted by the frame.
    FForm->setGeometry(Place.Left, Place.Top, Place.Width, Place.Height);
}

void TFormPlace::Save()
{
    if (!FRemember || !FForm)
        return;
    QSettings Settings(PlaceOrganization, PlaceApplication);
    const QString Base = QString::fromStdString(Prefix());
    // A hidden window still reports the place it was last shown at.
    const QRect Place = FForm->geometry();
    Settings.setValue(Base + "_left", Place.x());
    Settings.setValue(Base + "_top", Place.y());
    Settings.setValue(Base + "_width", Place.width());
    Settings.setValue(Base + "_height", Place.height());
    Settings.sync();
}
