/*
 * Builds a dialog of five groups of controls, fills them from a snapshot of the settings file each
 * time it is shown, and writes nothing until OK. FBefore is that snapshot; FStayOnTop and
 * FStartWithLogon are what the host reported at the same moment. Edited overlays the controls on
 * FBefore, so settings without a control pass through unchanged. Recorded keys are checked against
 * FRules, the settings store and the host before a field takes them. OK compares Edited with
 * FBefore, writes the file and hands the host a TPreferencesChange.
 */
#include "frmPreferences.h"

#include "GlobalShortcuts.h"
#include "KeyRecorder.h"
#include "Languages.h"
#include "PreferencesHost.h"
#include "SettingsStore.h"
#include "SettingsTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using T = TSettingsTable;

// The first entry of the language list; its item data is an empty QString, and Edited stores that
// when this entry is chosen.
const char* const AsTheSystemCaption = "As the system";

// Name and tooltip of a control, as a screen reader and the mouse find it.
template <class TWidget> TWidget* Described(TWidget* Widget, const QString& Name, const QString& Tip)
{
    Widget->setAccessibleName(Name);
    Widget->setToolTip(Tip);
    return Widget;
}

// QString::fromStdString decodes the bytes as UTF-8.
QString FromUtf8(const std::string& Text)
{
    return QString::fromStdString(Text);
}

} // namespace

// FBefore holds the defaults until ShowPreferences reads the file, so the controls only show real
// values after that call.
TfrmPreferences::TfrmPreferences(TPreferencesHost& Host, QWidget* Parent)
    : QDialog(Parent), FHost(Host), FRules(Host.OwnKeys()), FBefore(TSettings::Defaults())
{
    setWindowTitle(QStringLiteral("Parlino Preferences"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateKeys());
    layout->addWidget(CreateResults());
    layout->addWidget(CreateLanguage());
    layout->addWidget(CreateHistory());
    layout->addWidget(CreateStart());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = Described(buttons->button(QDialogButtonBox::Ok), QStringLiteral("OK"),
                      QStringLiteral("Save these settings and use them at once."));
    btnCancel = Described(buttons->button(QDialogButtonBox::Cancel), QStringLiteral("Cancel"),
                          QStringLiteral("Close without changing anything."));
    // OK runs through the guard, so an exception from OKClick reaches the owner's handler and the
    // dialog stays open; Cancel only rejects and writes nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Run([this] { OKClick(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// A linear search of the host's own keys. A setting with no matching key falls back to the
// setting's own name as its label.
QString TfrmPreferences::CommandName(const char* Setting) const
{
    for (const TOwnKey& key : FHost.OwnKeys())
        if (key.Setting == Setting)
            return FromUtf8(key.Command);
    return QString::fromLatin1(Setting);
}

QGroupBox* TfrmPreferences::CreateKeys()
{
    auto* group = new QGroupBox(QStringLiteral("Keys"), this);
    auto* form = new QFormLayout(group);
    const char* const settings[] = {T::TranslateSelectionKey, T::TranslateScreenKey, T::SpeakSelectionKey,
                                    T::ReplaceSelectionKey};
    // In this branch no TKeyRecorder is made: KeyRows stays empty and lblKeyProblem stays null, so
    // LoadControls must check the label before clearing it.
    if (TGlobalShortcuts::DesktopOwnsKeys()) {
        // Programs cannot take keys of a Wayland desktop: the user binds our commands there.
        lblDesktopKeys = new QLabel(QStringLiteral("In this Wayland session the desktop sets the keys: bind these "
                                                   "commands to keys in its keyboard settings."),
                                    group);
        lblDesktopKeys->setWordWrap(true);
        form->addRow(lblDesktopKeys);
        for (const char* setting : settings) {
            const std::string command = FHost.CommandToBind(setting);
            // A setting the host gives no command for gets no row at all.
            if (command.empty())
                continue;
            const QString name = CommandName(setting);
            auto* field = Described(new QLineEdit(FromUtf8(command), group), QStringLiteral("Command for %1").arg(name),
                                    QStringLiteral("The command that runs %1: copy it into the desktop's keyboard "
                                                   "settings.")
                                        .arg(name));
            field->setReadOnly(true);
            form->addRow(name + QLatin1Char(':'), field);
        }
        return group;
    }
    for (const char* setting : settings) {
        const QString name = CommandName(setting);
        TKeyRow row{setting};
        row.Field = Described(new TKeyRecorder(group), QStringLiteral("%1 key").arg(name),
                              QStringLiteral("Press the key combination that runs %1 in every program.").arg(name));
        row.Clear = Described(new QToolButton(group), QStringLiteral("Clear the %1 key").arg(name),
                              QStringLiteral("%1 gets no key.").arg(name));
        row.Clear->setText(QStringLiteral("Clear"));
        row.Clear->setFocusPolicy(Qt::StrongFocus);
        auto* line = new QHBoxLayout;
        line->addWidget(row.Field);
        line->addWidget(row.Clear);
        auto* label = new QLabel(name + QLatin1Char(':'), group);
        label->setBuddy(row.Field);
        form->addRow(label, line);
        // The row is copied into the vector; the widgets it points to are owned by the group box.
        KeyRows.push_back(row);
    }
    // Connected only after every row is pushed, and by index rather than by reference. The lambdas
    // look up KeyRows[i] when the signal fires, so a reallocation during the pushes above cannot
    // leave them holding a stale element.
    for (std::size_t i = 0; i < KeyRows.size(); ++i) {
        connect(KeyRows[i].Field, &TKeyRecorder::KeyPressed, this,
                [this, i](const QString& Key) { Run([&] { KeyPressed(KeyRows[i], Key); }); });
        connect(KeyRows[i].Clear, &QToolButton::clicked, this, [this, i] { Run([&] { ClearKey(KeyRows[i]); }); });
    }
    // One label serves every key row and shows only the latest refusal.
    lblKeyProblem = new QLabel(group);
    lblKeyProblem->setWordWrap(true);
    lblKeyProblem->setAccessibleName(QStringLiteral("Why the key was refused"));
    form->addRow(lblKeyProblem);
    return group;
}

QGroupBox* TfrmPreferences::CreateResults()
{
    auto* group = new QGroupBox(QStringLiteral("Results"), this);
    auto* box = new QVBoxLayout(group);
    rbResultInPopup = Described(new QRadioButton(QStringLiteral("In a pop-up at the pointer"), group),
                                QStringLiteral("Selection results in a pop-up at the pointer"),
                                QStringLiteral("The selection's translation shows in a small pop-up next to the mouse "
                                               "pointer."));
    rbResultInWindow = Described(new QRadioButton(QStringLiteral("In the main window"), group),
                                 QStringLiteral("Selection results in the main window"),
                                 QStringLiteral("The selection's translation shows in the main window."));
    cbDictionary = Described(new QCheckBox(QStringLiteral("The dictionary's entry under a translation"), group),
                             QStringLiteral("Dictionary under a translation"),
                             QStringLiteral("Under the translation of a word, show what the dictionary says of it."));
    box->addWidget(rbResultInPopup);
    box->addWidget(rbResultInWindow);
    box->addWidget(cbDictionary);
    return group;
}

QGroupBox* TfrmPreferences::CreateLanguage()
{
    auto* group = new QGroupBox(QStringLiteral("Language"), this);
    auto* form = new QFormLayout(group);
    cmbLanguage = Described(new QComboBox(group), QStringLiteral("My language"),
                            QStringLiteral("Your own language: text in neither language of the pair is translated "
                                           "into it."));
    cmbLanguage->addItem(QString::fromUtf8(AsTheSystemCaption), QString());
    std::vector<const TLanguage*> languages = KnownLanguages();
    // Sorted by plain byte comparison of the names, not by locale; the "As the system" entry stays
    // first because it was added before the sort.
    std::sort(languages.begin(), languages.end(),
              [](const TLanguage* A, const TLanguage* B) { return std::string(A->Name) < B->Name; });
    for (const TLanguage* language : languages)
        cmbLanguage->addItem(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(language->Name), FromUtf8(language->Code())),
                             FromUtf8(language->Code()));
    auto* label = new QLabel(QStringLiteral("My language:"), group);
    label->setBuddy(cmbLanguage);
    form->addRow(label, cmbLanguage);
    return group;
}

QGroupBox* TfrmPreferences::CreateHistory()
{
    auto* group = new QGroupBox(QStringLiteral("History"), this);
    auto* form = new QFormLayout(group);
    cbKeepHistory = Described(new QCheckBox(QStringLiteral("Keep the history across runs"), group),
                              QStringLiteral("Keep the history across runs"),
                              QStringLiteral("Translations are kept on this computer and come back at the next start."));
    const TSettingRow* limit = TSettingsTable::Find(T::HistoryLimit);
    spnHistoryLimit = Described(new QSpinBox(group), QStringLiteral("History limit"),
                                QStringLiteral("The most translations the history keeps; the oldest go first."));
    // The spin box's range comes from the settings table, so LoadControls cannot set a value
    // outside what the table allows.
    spnHistoryLimit->setRange(static_cast<int>(limit->Min), static_cast<int>(limit->Max));
    btnClearHistory = Described(new QToolButton(group), QStringLiteral("Clear History"),
                                QStringLiteral("Forget every translation of the history."));
    btnClearHistory->setText(QString::fromUtf8(ClearHistoryCaption));
    btnClearHistory->setFocusPolicy(Qt::StrongFocus);
    // The history is cleared at once through the host, not deferred to OK; Cancel does not bring
    // it back.
    connect(btnClearHistory, &QToolButton::clicked, this, [this] { Run([this] { FHost.ClearHistory(); }); });
    form->addRow(cbKeepHistory);
    auto* label = new QLabel(QStringLiteral("Keep at most:"), group);
    label->setBuddy(spnHistoryLimit);
    form->addRow(label, spnHistoryLimit);
    form->addRow(btnClearHistory);
    return group;
}

QGroupBox* TfrmPreferences::CreateStart()
{
    auto* group = new QGroupBox(QStringLiteral("Start"), this);
    auto* box = new QVBoxLayout(group);
    cbStartWithLogon = Described(new QCheckBox(QStringLiteral("Start Parlino when I log on"), group),
                                 QStringLiteral("Start with the logon"),
                                 QStringLiteral("Parlino starts in the tray when you log on to the desktop."));
    cbStayOnTop = Described(new QCheckBox(QStringLiteral("Stay on top"), group), QStringLiteral("Stay on top"),
                            QStringLiteral("The main window stays above other windows."));
    box->addWidget(cbStartWithLogon);
    box->addWidget(cbStayOnTop);
    return group;
}

void TfrmPreferences::ShowPreferences()
{
    // Opened again while open: what the user has changed so far stays.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // A fresh snapshot on each showing discards edits from an earlier, cancelled showing.
    FBefore = TSettingsStore::Read();
    // These two come from the host rather than the file, and OKClick reports them only when the
    // check boxes differ from them.
    FStayOnTop = FHost.StaysOnTop();
    FStartWithLogon = FHost.StartsWithLogon();
    // Loaded before show, so the window never appears with the previous showing's values.
    LoadControls();
    show();
    raise();
    activateWindow();
}

void TfrmPreferences::LoadControls()
{
    for (TKeyRow& row : KeyRows)
        row.Field->SetKey(FromUtf8(FBefore.Text(row.Setting)));
    if (lblKeyProblem)
        lblKeyProblem->clear();
    const bool inPopup = FBefore.Flag(T::ResultInPopup);
    rbResultInPopup->setChecked(inPopup);
    rbResultInWindow->setChecked(!inPopup);
    cbDictionary->setChecked(FBefore.Flag(T::DictionaryUnderTranslation));
    // An unknown or empty stored language finds no language and selects index 0. findData returns
    // -1 when no item carries the code, and std::max turns that into 0 as well.
    const TLanguage* language = FindLanguage(FBefore.Text(T::MyLanguage));
    const int index = language ? cmbLanguage->findData(FromUtf8(language->Code())) : 0;
    cmbLanguage->setCurrentIndex(std::max(index, 0));
    cbKeepHistory->setChecked(FBefore.Flag(T::KeepHistory));
    spnHistoryLimit->setValue(static_cast<int>(FBefore.Count(T::HistoryLimit)));
    cbStartWithLogon->setChecked(FStartWithLogon);
    cbStayOnTop->setChecked(FStayOnTop);
    // The first key field would hold the keyboard at once; start on a control that does not.
    rbResultInPopup->isChecked() ? rbResultInPopup->setFocus() : rbResultInWindow->setFocus();
}

void TfrmPreferences::KeyPressed(TKeyRow& Row, const QString& Key)
{
    const std::string key = Key.toStdString();
    // The rules see Edited(), which includes unsaved keys in the other rows. A key that clashes
    // with one recorded moments ago is judged against it, not against the file.
    std::string refusal = FRules.Refusal(key, Row.Setting, Edited());
    // The checks run in order and the first refusal wins. Example: a key the rules and the store
    // accept but the host reports as taken yields "<key> is taken by another program." and the
    // field keeps its previous key.
    if (refusal.empty() && !TSettingsStore::KeyText(key))
        refusal = key + " is no key that can be bound.";
    if (refusal.empty() && FHost.KeyTaken(key))
        refusal = key + " is taken by another program.";
    // Set on every press, so an accepted key also clears an earlier refusal.
    lblKeyProblem->setText(FromUtf8(refusal));
    if (refusal.empty())
        Row.Field->SetKey(Key);
}

void TfrmPreferences::ClearKey(TKeyRow& Row)
{
    // An empty key means the command gets no key; the old refusal no longer applies, so it is
    // cleared too.
    Row.Field->SetKey(QString());
    lblKeyProblem->clear();
}

TSettings TfrmPreferences::Edited() const
{
    // Starting from FBefore keeps every setting that has no control here at the value read from
    // the file.
    TSettings now = FBefore;
    for (const TKeyRow& row : KeyRows)
        now.Set(row.Setting, row.Field->Key().toStdString());
    // Flags are stored as "1" or "0".
    now.Set(T::ResultInPopup, rbResultInPopup->isChecked() ? "1" : "0");
    now.Set(T::DictionaryUnderTranslation, cbDictionary->isChecked() ? "1" : "0");
    // "spa" stays "spa" while Spanish stays chosen.
    const std::string chosen = cmbLanguage->currentData().toString().toStdString();
    const TLanguage* before = FindLanguage(FBefore.Text(T::MyLanguage));
    // The stored text is replaced only when the chosen code differs from the code of the language
    // it names. If the stored text names no known language, before is null and the chosen code is
    // always written.
    if (!(before && before->Code() == chosen))
        now.Set(T::MyLanguage, chosen);
    now.Set(T::KeepHistory, cbKeepHistory->isChecked() ? "1" : "0");
    // The spin value is stored as a decimal string, within the table's Min and Max.
    now.Set(T::HistoryLimit, std::to_string(spnHistoryLimit->value()));
    return now;
}

void TfrmPreferences::OKClick()
{
    TPreferencesChange change{FBefore, Edited(), {}, std::nullopt, std::nullopt};
    // Changed lists the settings that differ between the edited values and the snapshot.
    change.Changed = change.Now.Changed(FBefore);
    // These stay empty unless the box differs from what the host reported when the dialog was
    // shown, so the host acts only on a real change.
    if (cbStayOnTop->isChecked() != FStayOnTop)
        change.StayOnTop = cbStayOnTop->isChecked();
    if (cbStartWithLogon->isChecked() != FStartWithLogon)
        change.StartWithLogon = cbStartWithLogon->isChecked();
    // Write receives the snapshot as well as the new values. If it throws, FBefore is not replaced
    // and accept is not reached, so the dialog stays open with the edits.
    TSettingsStore::Write(FBefore, change.Now);
    FBefore = change.Now;
    // The dialog closes before the host applies the change; the file is already written even if
    // PreferencesApplied then fails.
    accept();
    FHost.PreferencesApplied(change);
}
