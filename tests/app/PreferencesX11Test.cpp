/*
 * Tests the Preferences dialog on its own, inside a TPreferencesOwner built from the program's
 * real pieces on the private X server. A test writes a settings file into its TTempSettings, calls
 * Start, which makes the owner from the file as it is at that moment, opens the dialog with Open
 * and presses keys into key fields with Record. It then checks what the owner recorded (Applied,
 * Triggered, KeyProblems, HistoryCleared), what TSettingsStore reads back, the autostart file and
 * which Ctrl+Alt keys are grabbed. Start must follow the writing of the file, and Open must follow
 * Start, since Record works on the shown form.
 */
#include "EventWait.h"
#include "KeyRecorder.h"
#include "PreferencesOwner.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "TempSettings.h"
#include "XKeyHolder.h"
#include "XServer.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

// The Preferences window on a private X server, in a small owner made of the program's real
// pieces (TPreferencesOwner). Keys are pressed through XTest; another client's grabs are seen and
// held by a second X connection (TXKeyHolder).

namespace {

using T = TSettingsTable;
// The modifiers of all Ctrl+Alt keys Free checks and TXKeyHolder holds here.
constexpr std::uint16_t CtrlAlt = TXKeyHolder::Control | TXKeyHolder::Alt;

class PreferencesX11Test : public ::testing::Test
{
protected:
    // Only the X server and settings are made here; O stays null until a test calls Start.
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        X = TestXServer();
        Settings = std::make_unique<TTempSettings>();
    }

    // The owner and its window, with the settings file as it is now.
    void Start() { O = std::make_unique<TPreferencesOwner>(); }

    void Open()
    {
        // Showing again shows the file's values, not a previous opening's edits, as the Esc and
        // Cancel test proves on its second pass.
        O->Form->ShowPreferences();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(O->Form.get()));
    }

    // Presses Combination (xdotool's words) in the key field of Row.
    void Record(std::size_t Row, const std::string& Combination)
    {
        O->Form->activateWindow();
        O->Form->KeyRows[Row].Field->setFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return O->Form->KeyRows[Row].Field->hasFocus(); }, 5000));
        // Either a new refusal line or a new key in the field counts as the press having been
        // handled.
        const QString before = O->Form->lblKeyProblem->text() + O->Form->KeyRows[Row].Field->Key();
        ASSERT_TRUE(X->Key(Combination));
        // Not asserted: after 3000 ms Record returns and the caller's own checks decide.
        RunEventsUntil([&] { return O->Form->lblKeyProblem->text() + O->Form->KeyRows[Row].Field->Key() != before; }, 3000);
    }

    bool Free(std::uint32_t Keysym) const { return TXKeyHolder::Free(X->Display(), Keysym, CtrlAlt); }

    // With the X focus on the root window a key reaches no Qt window, so only a grab catches it.
    void WorkElsewhere()
    {
        QCoreApplication::processEvents();
        TXKeyHolder::FocusRoot(X->Display());
    }

    TXServer* X = nullptr;
    std::unique_ptr<TTempSettings> Settings;
    // Made by Start, replaced only by the tests that rebuild its Form.
    std::unique_ptr<TPreferencesOwner> O;
};

} // namespace

TEST_F(PreferencesX11Test, ARecordedKeyIsTakenAtOnceAndTheOldOneGivenBack)
{
    Start();
    // The owner grabs Translate Selection's Ctrl+Alt+E as soon as it is made.
    ASSERT_FALSE(Free('e')) << "the selection key is ours from the start";
    ASSERT_TRUE(Free('g'));
    Open();

    // A key of our own reaches the field rather than running its command.
    Record(0, "ctrl+alt+s");
    // Ctrl+Alt+S is Speak Selection's key, so recording refuses it.
    EXPECT_EQ(O->Form->lblKeyProblem->text().toStdString(), "Ctrl+Alt+S is Speak Selection's key.");
    Record(0, "ctrl+alt+g");
    EXPECT_EQ(O->Form->KeyRows[0].Field->Key().toStdString(), "Ctrl+Alt+G");
    EXPECT_EQ(O->Form->lblKeyProblem->text().toStdString(), "");
    // The streamed message is built only when the check fails, so front is reached only with
    // Triggered not empty.
    EXPECT_TRUE(O->Triggered.empty()) << O->Triggered.front();
    // Recording alone grabs nothing; the grab waits for OK.
    EXPECT_TRUE(Free('g')) << "nothing is taken before OK";

    O->Form->btnOK->click();
    EXPECT_FALSE(O->Form->isVisible());
    EXPECT_FALSE(Free('g'));
    EXPECT_TRUE(Free('e'));
    ASSERT_EQ(O->Applied.size(), 1u);
    // One entry per OK, naming the settings that changed: here only the selection key.
    EXPECT_EQ(O->Applied[0], std::vector<std::string>{T::TranslateSelectionKey});
    EXPECT_EQ(O->KeyProblems, "");
    EXPECT_EQ(TSettingsStore::Read().Text(T::TranslateSelectionKey), "Ctrl+Alt+G");

    // Pressed in another program at once.
    WorkElsewhere();
    ASSERT_TRUE(X->Key("ctrl+alt+g"));
    EXPECT_TRUE(RunEventsUntil([&] { return !O->Triggered.empty(); }, 5000));
    // Triggered holds the action's text as shown, mnemonic sign included.
    EXPECT_EQ(O->Triggered, std::vector<std::string>{"Translate &Selection"});
}

TEST_F(PreferencesX11Test, AKeyThatClashesIsRefusedWithItsLine)
{
    // Held before Start, so Ctrl+Alt+K is another program's from the first.
    TXKeyHolder other(X->Display(), 'k', CtrlAlt);
    ASSERT_TRUE(other.Held());
    Start();
    Open();
    struct TCase
    {
        const char* Pressed;
        const char* Line;
    };
    const TCase cases[] = {
        {"ctrl+alt+k", "Ctrl+Alt+K is taken by another program."},
        {"ctrl+alt+t", "Ctrl+Alt+T is Show Translate window's key."},
        {"ctrl+alt+c", "Ctrl+Alt+C is Copy the result into clipboard's key."},
        {"ctrl+alt+e", "Ctrl+Alt+E is Translate Selection's key."},
        {"shift+g", "A global key needs Ctrl, Alt or Super."},
    };
    for (const TCase& c : cases) {
        // Cleared so that Record sees the line change even when the refusal repeats an earlier
        // one.
        O->Form->lblKeyProblem->clear();
        Record(1, c.Pressed);
        EXPECT_EQ(O->Form->lblKeyProblem->text().toStdString(), c.Line) << c.Pressed;
        // Every refusal leaves the row's key as it was, Ctrl+Alt+O.
        EXPECT_EQ(O->Form->KeyRows[1].Field->Key().toStdString(), "Ctrl+Alt+O") << c.Pressed;
    }
    // Its own key again, and a key freed by clearing another field, are no clash.
    O->Form->KeyRows[0].Clear->click();
    Record(1, "ctrl+alt+e");
    EXPECT_EQ(O->Form->lblKeyProblem->text().toStdString(), "");
    EXPECT_EQ(O->Form->KeyRows[1].Field->Key().toStdString(), "Ctrl+Alt+E");

    // Swapped keys both land.
    O->Form->btnOK->click();
    EXPECT_EQ(O->KeyProblems, "");
    // Row 1's new key is grabbed, its old Ctrl+Alt+O given back, and the other client's grab left
    // alone.
    EXPECT_FALSE(Free('e'));
    EXPECT_TRUE(Free('o'));
    EXPECT_TRUE(other.Held());
    EXPECT_EQ(TSettingsStore::Read().Text(T::TranslateSelectionKey), "");
}

TEST_F(PreferencesX11Test, CancelAndEscWriteNothingAndABadValueShowsItsDefault)
{
    // Four bad values: a flag, a key, a language code and a negative count.
    const std::string text = "[General]\nAskStartup=0\nResultInPopup=banana\nSpeakSelectionKey=Ctrl+Alt+Nonsense\n"
                             "MyLanguage=xx\nHistoryLimit=-3\n";
    const std::string file = Settings->WriteSettingsFile("Halvark", "Parlino", text);
    Start();
    // The same form is opened twice; the second pass shows the file's values again only if the
    // first pass's edits were thrown away.
    for (const char* how : {"Esc", "Cancel"}) {
        Open();
        EXPECT_TRUE(O->Form->rbResultInPopup->isChecked());
        // Row 2 is Speak Selection's key, showing its default for the bad value.
        EXPECT_EQ(O->Form->KeyRows[2].Field->Key().toStdString(), "Ctrl+Alt+S");
        EXPECT_EQ(O->Form->cmbLanguage->currentIndex(), 0);
        EXPECT_EQ(O->Form->cmbLanguage->currentText().toStdString(), "As the system");
        // The default 10000 stands in for the negative limit.
        EXPECT_EQ(O->Form->spnHistoryLimit->value(), 10000);

        Record(0, "ctrl+alt+g");
        ASSERT_EQ(O->Form->KeyRows[0].Field->Key().toStdString(), "Ctrl+Alt+G");
        O->Form->rbResultInWindow->setChecked(true);
        O->Form->cbKeepHistory->setChecked(true);
        O->Form->cbStartWithLogon->setChecked(true);
        if (std::string(how) == "Esc") {
            O->Form->activateWindow();
            // Moves focus out of the key field Record left focused before Escape is pressed.
            O->Form->cbKeepHistory->setFocus();
            ASSERT_TRUE(RunEventsUntil([&] { return O->Form->cbKeepHistory->hasFocus(); }, 5000));
            ASSERT_TRUE(X->Key("Escape"));
            EXPECT_TRUE(RunEventsUntil([&] { return !O->Form->isVisible(); }, 5000));
        } else {
            O->Form->btnCancel->click();
            EXPECT_FALSE(O->Form->isVisible());
        }
        // Neither Esc nor Cancel writes, applies or makes the autostart file, and the grabs stay
        // as they were.
        EXPECT_EQ(ReadFileBytes(file), text) << how;
        EXPECT_TRUE(O->Applied.empty()) << how;
        EXPECT_FALSE(FileExists(Settings->AutostartFile())) << how;
        EXPECT_TRUE(Free('g')) << how;
        EXPECT_FALSE(Free('e')) << how;
    }
    // OK writes what the window showed in place of the bad values.
    Open();
    O->Form->btnOK->click();
    const TSettings read = TSettingsStore::Read();
    // After OK the file holds only valid values, so reading it reports no problem.
    EXPECT_TRUE(read.Problems().empty()) << read.ProblemText();
    EXPECT_EQ(read.Text(T::SpeakSelectionKey), "Ctrl+Alt+S");
    EXPECT_EQ(read.Count(T::HistoryLimit), 10000);
}

TEST_F(PreferencesX11Test, EverySettingRoundTripsThroughTheFile)
{
    Settings->WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=1\nMyLanguage=spa\n");
    Start();
    Open();
    // The file's three-letter "spa" is shown as the combo entry whose data is "es".
    EXPECT_EQ(O->Form->cmbLanguage->currentData().toString().toStdString(), "es");
    O->Form->KeyRows[1].Clear->click();
    // Row 3 is Replace Selection's key; Ctrl+Shift is accepted as a global key.
    Record(3, "ctrl+shift+F9");
    O->Form->rbResultInWindow->setChecked(true);
    O->Form->cbDictionary->setChecked(false);
    O->Form->cbKeepHistory->setChecked(true);
    O->Form->spnHistoryLimit->setValue(250);
    O->Form->cbStartWithLogon->setChecked(true);
    O->Form->cbStayOnTop->setChecked(true);
    O->Form->btnClearHistory->click();
    // Clearing the history runs at once, before OK.
    EXPECT_EQ(O->HistoryCleared, 1);
    O->Form->btnOK->click();

    const TSettings read = TSettingsStore::Read();
    EXPECT_EQ(read.Text(T::TranslateSelectionKey), "Ctrl+Alt+E");
    EXPECT_EQ(read.Text(T::TranslateScreenKey), "");
    EXPECT_EQ(read.Text(T::ReplaceSelectionKey), "Ctrl+Shift+F9");
    EXPECT_FALSE(read.Flag(T::ResultInPopup));
    EXPECT_FALSE(read.Flag(T::DictionaryUnderTranslation));
    EXPECT_TRUE(read.Flag(T::KeepHistory));
    EXPECT_EQ(read.Count(T::HistoryLimit), 250);
    // The language was not changed, so the file keeps the code it had.
    EXPECT_EQ(read.Text(T::MyLanguage), "spa") << "the same language keeps its code";
    // AskStartup is written off by OK although the file had it on.
    EXPECT_FALSE(read.AskStartup());
    EXPECT_TRUE(FileExists(Settings->AutostartFile()));
    EXPECT_TRUE(O->StayOnTop->isChecked()) << "Stay On Top ran";
    EXPECT_TRUE(Free('o'));
    EXPECT_FALSE(TXKeyHolder::Free(X->Display(), 0xffc6, TXKeyHolder::Control | TXKeyHolder::Shift));

    // A new window shows what the file now holds; a language picked anew is written by its code.
    O->Form = std::make_unique<TfrmPreferences>(*O->Wiring);
    Open();
    EXPECT_EQ(O->Form->KeyRows[1].Field->Key().toStdString(), "");
    EXPECT_EQ(O->Form->KeyRows[3].Field->Key().toStdString(), "Ctrl+Shift+F9");
    EXPECT_TRUE(O->Form->rbResultInWindow->isChecked());
    EXPECT_FALSE(O->Form->cbDictionary->isChecked());
    EXPECT_TRUE(O->Form->cbKeepHistory->isChecked());
    EXPECT_EQ(O->Form->spnHistoryLimit->value(), 250);
    EXPECT_TRUE(O->Form->cbStartWithLogon->isChecked());
    EXPECT_TRUE(O->Form->cbStayOnTop->isChecked());
    O->Form->cmbLanguage->setCurrentIndex(O->Form->cmbLanguage->findData(QStringLiteral("ca")));
    O->Form->cbStartWithLogon->setChecked(false);
    O->Form->btnOK->click();
    EXPECT_EQ(TSettingsStore::Read().Text(T::MyLanguage), "ca");
    // Unchecking start with logon removes the autostart file.
    EXPECT_FALSE(FileExists(Settings->AutostartFile()));
}

TEST_F(PreferencesX11Test, EveryControlIsNamedAndTheKeyboardAloneReachesIt)
{
    Start();
    Open();
    const QList<QWidget*> controls = O->Form->findChildren<QWidget*>();
    std::vector<QWidget*> focusable;
    for (QWidget* w : controls)
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget())) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
            EXPECT_FALSE(w->toolTip().isEmpty()) << w->accessibleName().toStdString();
            // Tab reaches the checked radio button of a group; the arrows move within it.
            if (!(qobject_cast<QRadioButton*>(w) && !static_cast<QRadioButton*>(w)->isChecked()))
                focusable.push_back(w);
        }
    // At least 16 controls must be reachable, so an empty dialog cannot pass.
    EXPECT_GE(focusable.size(), 16u);

    std::set<QWidget*> reached;
    O->Form->activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return QApplication::focusWidget() != nullptr; }, 5000));
    // Two more presses than controls leave room for where the first focus starts.
    for (std::size_t i = 0; i < focusable.size() + 2; ++i) {
        // A spin box has the focus through its field.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            reached.insert(w);
        QWidget* before = QApplication::focusWidget();
        ASSERT_TRUE(X->Key("Tab"));
        RunEventsUntil([&] { return QApplication::focusWidget() != before; }, 2000);
    }
    for (QWidget* w : focusable)
        EXPECT_TRUE(reached.count(w)) << w->accessibleName().toStdString();
}

TEST_F(PreferencesX11Test, UnderWaylandTheKeysGroupShowsTheCommandsToBind)
{
    Start();
    // Set only while the form is made, so the form picks its keys group then and the rest of the
    // test still runs on X.
    setenv("WAYLAND_DISPLAY", "wayland-preferences-test", 1);
    O->Form = std::make_unique<TfrmPreferences>(*O->Wiring);
    unsetenv("WAYLAND_DISPLAY");
    Open();
    EXPECT_TRUE(O->Form->KeyRows.empty());
    ASSERT_NE(O->Form->lblDesktopKeys, nullptr);
    EXPECT_NE(O->Form->lblDesktopKeys->text().indexOf(QStringLiteral("the desktop sets the keys")), -1);
    std::map<std::string, std::string> commands;
    for (QLineEdit* field : O->Form->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
            commands[field->accessibleName().toStdString()] = field->text().toStdString();
    EXPECT_EQ(commands, (std::map<std::string, std::string>{
                            {"Command for Translate Selection", "parlino --translate-selection"},
                            {"Command for Translate Screen Area", "parlino --translate-screen"},
                        }));
    // Nothing of the keys changes there.
    O->Form->btnOK->click();
    ASSERT_EQ(O->Applied.size(), 1u);
    // OK still applies once, with no setting named as changed.
    EXPECT_TRUE(O->Applied[0].empty());
}
