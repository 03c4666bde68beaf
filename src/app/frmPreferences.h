#pragma once

#include "GuardHook.h"
#include "KeyRules.h"
#include "Settings.h"

#include <QDialog>

#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TKeyRecorder;
class TPreferencesHost;

// Every setting of the program on one page: the global keys, where results go, the user's own
// language, the history and the start. Nothing is written until OK; OK writes the file and tells
// the host what changed. Its handlers run through the owner's error guard (SetGuard).
class TfrmPreferences : public QDialog, public TGuardHook
{
    Q_OBJECT

public:
    static constexpr const char* ClearHistoryCaption = "Clear History...";

    explicit TfrmPreferences(TPreferencesHost& Host, QWidget* Parent = nullptr);

    // Reads the settings file and shows the window with what is in use; a value that cannot be
    // read shows its default.
    void ShowPreferences();

    struct TKeyRow
    {
        const char* Setting;
        TKeyRecorder* Field = nullptr;
        QToolButton* Clear = nullptr;
    };

    // The controls, for the tests and the owner's wiring.
    std::vector<TKeyRow> KeyRows;
    QLabel* lblKeyProblem = nullptr;
    QLabel* lblDesktopKeys = nullptr;
    QRadioButton* rbResultInPopup = nullptr;
    QRadioButton* rbResultInWindow = nullptr;
    QCheckBox* cbDictionary = nullptr;
    QComboBox* cmbLanguage = nullptr;
    QCheckBox* cbKeepHistory = nullptr;
    QSpinBox* spnHistoryLimit = nullptr;
    QToolButton* btnClearHistory = nullptr;
    QCheckBox* cbStartWithLogon = nullptr;
    QCheckBox* cbStayOnTop = nullptr;
    QAbstractButton* btnOK = nullptr;
    QAbstractButton* btnCancel = nullptr;

private:
    QGroupBox* CreateKeys();
    QGroupBox* CreateResults();
    QGroupBox* CreateLanguage();
    QGroupBox* CreateHistory();
    QGroupBox* CreateStart();
    QString CommandName(const char* Setting) const;

    void LoadControls();
    void KeyPressed(TKeyRow& Row, const QString& Key);
    void ClearKey(TKeyRow& Row);
    // The settings as the controls show them.
    TSettings Edited() const;
    void OKClick();

    TPreferencesHost& FHost;
    TKeyRules FRules;
    TSettings FBefore;
    bool FStayOnTop = false;
    bool FStartWithLogon = false;
};
