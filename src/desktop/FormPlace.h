#pragma once

#include "PlacementRestore.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QTimer;
class QWidget;

// Makes a window reappear where it was left: its place is read back shortly after creation and
// written when the placement memory goes with the window at program end. The values live under
// QSettings("Velmot", "FormPlace"), named after the application name and the window's object
// name: <application>_<window>_left, _top, _width, _height.
class TFormPlace : public QObject
{
public:
    using TErrorHandler = std::function<void(const std::string& Message)>;

    // Works on the window of Owner and is destroyed with Owner (or earlier by its holder).
    explicit TFormPlace(QWidget* Owner);
    // Saves the place unless Remember is off.
    ~TFormPlace() override;

    bool Remember() const { return FRemember; }
    void SetRemember(bool Value) { FRemember = Value; }

    // Receives the failure that stops a restore; the window owns the error box.
    void SetOnError(TErrorHandler Handler) { FOnError = std::move(Handler); }

    // Runs once, from the timer started at creation; callable directly.
    void Restore();
    void Save();

    // <application name>_<window object name>
    std::string Prefix() const;

    static constexpr int RestoreDelayMilliseconds = 10;

private:
    // Throws std::runtime_error when a saved value is not an integer.
    TStoredPlacement ReadStored() const;

    QPointer<QWidget> FForm;
    QTimer* FRestoreTimer = nullptr;
    bool FRemember = true;
    TErrorHandler FOnError;
};
