/*
 * Tests RestoredPlacement, which turns stored left, top, width and height into a placement with
 * fallbacks. Also tests TFormPlace, which restores a window's stored place through a one-shot
 * timer shortly after creation and stores the place when the window goes. Values live in QSettings
 * under Velmot/FormPlace, in keys made of the prefix Parlino_frmMain and a suffix such as _left. A
 * stored value of the wrong type stops the restore and reports the key's name through the error
 * callback. SetRemember(false) turns both restoring and saving off.
 */
#include "FormPlace.h"
#include "PlacementRestore.h"
#include "TempSettings.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Centring uses integer division of the leftover space: (1024 - 654) / 2 = 185 and (768 - 255) / 2
// = 256. A left or top that is past the screen, below zero or missing re-centres the window. A
// missing width or height becomes the screen's size plus one.
TEST(RestoredPlacementTest, FallbacksAndCentring)
{
    struct TCase
    {
        const char* Name;
        TStoredPlacement Stored;
        TFormPlacement Expected;
    };
    // Screen 1024 by 768, window at present 654 by 255.
    const TCase Cases[] = {
        {"no values: centred at its size", {}, {185, 256, 654, 255}},
        {"all values", {10, 20, 300, 200}, {10, 20, 300, 200}},
        {"left equal to the screen width is kept", {1024, 20, 300, 200}, {1024, 20, 300, 200}},
        {"one more re-centres", {1025, 20, 300, 200}, {185, 256, 654, 255}},
        {"top equal to the screen height is kept", {10, 768, 300, 200}, {10, 768, 300, 200}},
        {"top -1 re-centres", {10, -1, 300, 200}, {185, 256, 654, 255}},
        {"left -1 re-centres", {-1, 10, 300, 200}, {185, 256, 654, 255}},
        {"missing top re-centres", {10, std::nullopt, 300, 200}, {185, 256, 654, 255}},
        {"missing size is one more than the screen", {10, 20, std::nullopt, std::nullopt}, {10, 20, 1025, 769}},
        {"missing width only", {10, 20, std::nullopt, 200}, {10, 20, 1025, 200}},
        {"saved size is not checked", {10, 20, 5000, 0}, {10, 20, 5000, 0}},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(RestoredPlacement(Case.Stored, 1024, 768, 654, 255), Case.Expected) << Case.Name;

    // Centring a window larger than the screen truncates toward zero: (800 - 803) / 2 = -1.
    EXPECT_EQ(RestoredPlacement({}, 800, 600, 803, 605), (TFormPlacement{-1, -2, 803, 605}));
}

namespace {

class FormPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Together with the object name set in MakeWindow, this gives the key prefix
        // Parlino_frmMain that the tests expect.
        QCoreApplication::setApplicationName("Parlino");
        Screen = QGuiApplication::primaryScreen()->geometry().size();
    }

    static std::unique_ptr<QWidget> MakeWindow()
    {
        auto Window = std::make_unique<QWidget>();
        Window->setObjectName("frmMain");
        // The same size as in the RestoredPlacement table. The position 299,231 is what the tests
        // see whenever no restore happens.
        Window->resize(654, 255);
        Window->move(299, 231);
        return Window;
    }

    void Store(const char* Suffix, const QVariant& Value)
    {
        // The key is the prefix plus the suffix, so "_left" gives Parlino_frmMain_left.
        QSettings("Velmot", "FormPlace").setValue(QString("Parlino_frmMain") + Suffix, Value);
    }

    // Waits for the restore that the placement memory starts at its creation: until its one-shot
    // timer has fired, however slow the machine (a sanitizer build is).
    static void WaitForRestore(QWidget* Window)
    {
        // A child QTimer that is still active means the restore has not run yet.
        const auto pending = [Window] {
            for (const QTimer* Timer : Window->findChildren<QTimer*>())
                if (Timer->isActive())
                    return true;
            return false;
        };
        // Gives up after 5000 ms. The processEvents that follows lets events posted by the timer's
        // handler land before the test checks geometry.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pending(); }, 5000));
        QCoreApplication::processEvents();
    }

    TTempSettings Temp;
    QSize Screen;
};

} // namespace

TEST_F(FormPlaceTest, RestoresSavedPlaceShortlyAfterCreation)
{
    Store("_left", 40);
    Store("_top", QString("50")); // the settings file keeps numbers as text
    Store("_width", 400);
    Store("_height", 300);
    auto Window = MakeWindow();
    auto* Place = new TFormPlace(Window.get());
    EXPECT_EQ(Place->Prefix(), "Parlino_frmMain");
    EXPECT_EQ(Window->pos(), QPoint(299, 231)); // not at once
    WaitForRestore(Window.get());
    EXPECT_EQ(Window->geometry(), QRect(40, 50, 400, 300));
}

TEST_F(FormPlaceTest, FirstRunCentresTheWindowAtItsSize)
{
    auto Window = MakeWindow();
    new TFormPlace(Window.get());
    WaitForRestore(Window.get());
    EXPECT_EQ(Window->pos(), QPoint((Screen.width() - 654) / 2, (Screen.height() - 255) / 2));
    EXPECT_EQ(Window->size(), QSize(654, 255));
}

TEST_F(FormPlaceTest, ValueOfAnotherTypeStopsTheRestoreWithItsName)
{
    // A word, a fraction, a byte array and a number beyond the int range, each under the key the
    // error must name.
    const std::pair<const char*, const char*> BadLines[] = {
        {"Parlino_frmMain_top=abc", "Parlino_frmMain_top"},
        {"Parlino_frmMain_top=1.5", "Parlino_frmMain_top"},
        {"Parlino_frmMain_width=@ByteArray(300)", "Parlino_frmMain_width"},
        {"Parlino_frmMain_height=99999999999", "Parlino_frmMain_height"},
    };
    for (const auto& [Line, Name] : BadLines) {
        TTempSettings Own;
        // Each file also holds a valid left of 40. The unchanged geometry expected below shows
        // that one bad value stops the whole restore, not just that key.
        Own.WriteSettingsFile("Velmot", "FormPlace", std::string("[General]\nParlino_frmMain_left=40\n") + Line + "\n");

        auto Window = MakeWindow();
        auto* Place = new TFormPlace(Window.get());
        std::vector<std::string> Errors;
        Place->SetOnError([&](const std::string& Message) { Errors.push_back(Message); });
        WaitForRestore(Window.get());
        EXPECT_EQ(Errors, std::vector<std::string>{std::string("Invalid data type for '") + Name + "'"}) << Line;
        EXPECT_EQ(Window->geometry(), QRect(299, 231, 654, 255)) << Line;
        Place->SetRemember(false); // leave the bad file as it is
    }
}

TEST_F(FormPlaceTest, SavedWhenTheWindowGoesAndRestoredNextTime)
{
    {
        auto Window = MakeWindow();
        new TFormPlace(Window.get());
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        WaitForRestore(Window.get());
        Window->setGeometry(123, 45, 500, 220);
        Window->hide(); // a hidden window still tells its last place
    }
    QSettings Saved("Velmot", "FormPlace");
    EXPECT_EQ(Saved.value("Parlino_frmMain_left").toInt(), 123);
    EXPECT_EQ(Saved.value("Parlino_frmMain_top").toInt(), 45);
    EXPECT_EQ(Saved.value("Parlino_frmMain_width").toInt(), 500);
    EXPECT_EQ(Saved.value("Parlino_frmMain_height").toInt(), 220);

    auto Window = MakeWindow();
    new TFormPlace(Window.get());
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    WaitForRestore(Window.get());
    EXPECT_EQ(Window->geometry(), QRect(123, 45, 500, 220));
}

TEST_F(FormPlaceTest, RememberOffNeitherRestoresNorSaves)
{
    Store("_left", 40);
    Store("_top", 50);
    {
        auto Window = MakeWindow();
        auto* Place = new TFormPlace(Window.get());
        Place->SetRemember(false); // as a form description would, after creation
        WaitForRestore(Window.get());
        EXPECT_EQ(Window->pos(), QPoint(299, 231));
        Window->move(10, 10);
    }
    // Left keeps the stored 40 rather than 10, and no width was ever written, so nothing was
    // saved.
    EXPECT_EQ(QSettings("Velmot", "FormPlace").value("Parlino_frmMain_left").toInt(), 40);
    EXPECT_FALSE(QSettings("Velmot", "FormPlace").contains("Parlino_frmMain_width"));
}
