/*
 * Checks that the Preferences window and the main window expose their controls by name to a reader
 * outside the program. SetUp skips when the X server, dbus-daemon, the at-spi launcher or pyatspi
 * is missing. It starts a private session bus, takes the address the bus prints, and puts it in
 * Env, so the launcher, the window under test and every reader share that one bus. Tree runs an
 * outside Python script again and again until the wanted role or name shows up, then splits its
 * tab-separated lines into rows. TearDown ends the window, then the launcher, then the bus.
 */
#include "EventWait.h"
#include "TempDir.h"
#include "TempSettings.h"
#include "XServer.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

// The Preferences window as a screen reader finds it: the window runs in a program of its own on
// the private X server, with a private session bus and the accessibility bus that at-spi2-core's
// launcher starts on it; pyatspi reads the tree from outside, as Orca does.

namespace {

// Each wait for a process or its output gives up after 15 seconds.
constexpr int WaitMs = 15000;
// pyatspi is Debian's package: the system's Python, whatever another one on the PATH says.
const char* const DebianPython = "/usr/bin/python3";

class PreferencesAccessibilityX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        for (const char* needed : {"/usr/bin/dbus-daemon", "/usr/libexec/at-spi-bus-launcher"})
            if (!FileExists(needed))
                GTEST_SKIP() << needed << " is missing (at-spi2-core, dbus-daemon)";
        // QProcess::execute returns the script's exit code, or a negative value when Python cannot
        // start, and either one skips the test.
        if (QProcess::execute(QString::fromLatin1(DebianPython), {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0)
            GTEST_SKIP() << "python3-pyatspi is missing";
        // The XDG base directory rules require the runtime folder to be open to its owner only,
        // and the bus programs that use it expect this.
        chmod(Runtime.Path().c_str(), 0700);
        Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(TestXServer()->Display()));
        Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(Runtime.Path()));
        // Settings are read from the temporary settings folder, so the user's own preferences play
        // no part.
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(Settings.Dir.Path()));
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Makes Qt expose its accessibility tree at once, even though it cannot tell that a screen
        // reader is listening.
        Env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Removed so that no child process finds a Wayland session to join instead of the private
        // X server.
        Env.remove(QStringLiteral("WAYLAND_DISPLAY"));

        Bus.setProcessEnvironment(Env);
        // --nofork keeps the bus as this QProcess's own child, so TearDown can end it.
        // --print-address=1 writes its address as one line on standard output.
        Bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        ASSERT_TRUE(Bus.waitForStarted());
        // Waits either way: through the event loop, or by blocking until more output arrives.
        ASSERT_TRUE(RunEventsUntil([&] { return Bus.canReadLine(); }, WaitMs) || Bus.waitForReadyRead(WaitMs));
        // The trailing newline is trimmed, since the address goes into the environment as it is.
        Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(Bus.readLine()).trimmed());

        Launcher.setProcessEnvironment(Env);
        // --launch-immediately starts the accessibility bus now rather than at the first request
        // for it.
        Launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        ASSERT_TRUE(Launcher.waitForStarted());
    }

    void TearDown() override
    {
        // The launcher ends the accessibility bus it started when it is asked to end.
        for (QProcess* p : {&Window, &Launcher, &Bus})
            if (p->state() != QProcess::NotRunning) {
                // Asked politely first; if a process is still running after 5 seconds, it is
                // killed.
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
    }

    // Each line: role, name, 1 when it takes the focus, the names of its labels; once Needed shows
    // in the tree of the application named Application.
    std::vector<std::vector<std::string>> Tree(const char* Application = "parlino-preferences",
                                               const char* Needed = "check box")
    {
        std::vector<std::vector<std::string>> rows;
        // Up to 50 attempts, about 200 ms apart: the application may not yet be on the bus, or its
        // tree may not yet hold Needed.
        for (int attempt = 0; attempt < 50; ++attempt) {
            QProcess reader;
            reader.setProcessEnvironment(Env);
            reader.start(QString::fromLatin1(DebianPython), {QStringLiteral(ACCESSIBLE_TREE_SCRIPT),
                                                     QString::fromLatin1(Application)});
            // Only the exit code and the output are checked, so a reader that timed out simply
            // counts as a failed attempt.
            reader.waitForFinished(WaitMs);
            const QString output = QString::fromUtf8(reader.readAllStandardOutput());
            if (reader.exitCode() == 0 && output.contains(QString::fromLatin1(Needed))) {
                for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    std::vector<std::string> fields;
                    for (const QString& field : line.split(QLatin1Char('\t')))
                        fields.push_back(field.toStdString());
                    // Padded to four fields, so row[3] can be read even for a line that has no
                    // labels.
                    fields.resize(4);
                    rows.push_back(fields);
                }
                return rows;
            }
            RunEventsUntil([] { return false; }, 200);
        }
        // Empty when Needed never showed up, which the tests report as the window not reaching the
        // bus.
        return rows;
    }

    TTempSettings Settings;
    TTempDir Runtime;
    TTempDir Work;
    QProcessEnvironment Env;
    QProcess Bus;
    QProcess Launcher;
    QProcess Window;
};

} // namespace

TEST_F(PreferencesAccessibilityX11Test, AScreenReaderFindsEveryControlByItsName)
{
    Window.setProcessEnvironment(Env);
    Window.start(QStringLiteral(PREFERENCES_WINDOW_PROGRAM), {});
    ASSERT_TRUE(Window.waitForStarted());
    ASSERT_TRUE(RunEventsUntil([&] { return Window.canReadLine() || Window.state() == QProcess::NotRunning; }, WaitMs) ||
                Window.waitForReadyRead(WaitMs));
    // The window program writes "shown" once its window is up, and only after that is the tree
    // read.
    ASSERT_EQ(Window.readLine().trimmed().toStdString(), "shown");

    const auto tree = Tree();
    ASSERT_FALSE(tree.empty()) << "the window never reached the accessibility bus";
    std::set<std::pair<std::string, std::string>> found;
    std::ostringstream all;
    for (const auto& row : tree) {
        // A combo box is named by its labels, its own name being its value.
        const std::string& name = row[0] == "combo box" ? row[3] : row[1];
        std::istringstream labels(name);
        // Several labels come joined by ';'. Each one loses its leading spaces, and blank ones are
        // skipped.
        for (std::string label; std::getline(labels, label, ';');)
            if (label.find_first_not_of(' ') != std::string::npos)
                found.insert({row[0], label.substr(label.find_first_not_of(' '))});
        all << row[0] << " | " << name << " | " << row[2] << "\n";
        // Any control that can take the focus must have a name, or a screen reader has nothing to
        // say for it.
        if (row[2] == "1") {
            EXPECT_FALSE(name.empty()) << "a nameless control: " << row[0];
        }
    }
    const std::pair<std::string, std::string> expected[] = {
        {"text", "Translate Selection key"},
        {"push button", "Clear the Translate Selection key"},
        {"text", "Translate Screen Area key"},
        {"push button", "Clear the Translate Screen Area key"},
        {"text", "Speak Selection key"},
        {"push button", "Clear the Speak Selection key"},
        {"text", "Replace Selection with Translation key"},
        {"push button", "Clear the Replace Selection with Translation key"},
        {"radio button", "Selection results in a pop-up at the pointer"},
        {"radio button", "Selection results in the main window"},
        {"check box", "Dictionary under a translation"},
        {"combo box", "My language:"},
        {"check box", "Keep the history across runs"},
        {"spin button", "History limit"},
        {"push button", "Clear History"},
        {"check box", "Start with the logon"},
        {"check box", "Stay on top"},
        {"push button", "OK"},
        {"push button", "Cancel"},
    };
    for (const auto& control : expected)
        EXPECT_TRUE(found.count(control)) << control.first << " \"" << control.second << "\" not in:\n" << all.str();
}

TEST_F(PreferencesAccessibilityX11Test, AScreenReaderFindsTheMainWindowsInputAndResultByName)
{
    // Written before the start, into the folder that XDG_CONFIG_HOME points the program at.
    Settings.WriteSettingsFile("Halvark", "Parlino", "[General]\nAskStartup=0\n");
    Window.setProcessEnvironment(Env);
    // Started in a temporary working folder, so any file the program makes there is thrown away
    // afterwards.
    Window.setWorkingDirectory(QString::fromStdString(Work.Path()));
    Window.start(QStringLiteral(PARLINO_PROGRAM), {});
    ASSERT_TRUE(Window.waitForStarted());

    // Waits until the input's name shows up, which means the main window's tree is complete enough
    // to check.
    const auto tree = Tree("Parlino", "Text to translate");
    ASSERT_FALSE(tree.empty()) << "the window never reached the accessibility bus";
    std::map<std::string, std::string> roles;
    std::ostringstream all;
    for (const auto& row : tree) {
        // Keyed by name, so when two controls share a name, the later one's role is kept.
        roles[row[1]] = row[0];
        all << row[0] << " | " << row[1] << "\n";
    }
    EXPECT_EQ(roles["Text to translate"], "text") << all.str();
    EXPECT_TRUE(roles.count("Translation")) << all.str();
}
