#include "TempDir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <string>

// parlino --detect, run as a script runs it: no display, a working directory of its own.

namespace {

constexpr int TimeoutMs = 30000;

struct TRun
{
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

class DetectCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Dir.File("run"))));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Dir.File("work"))));
        Env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            Env.remove(name);
        Env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Dir.File("run")));
        Env.insert("XDG_CONFIG_HOME", QString::fromStdString(Dir.File("config")));
        Env.insert("LANG", "C.UTF-8");
    }

    TRun Run(const QStringList& Arguments, const QByteArray& Input = QByteArray())
    {
        QProcess p;
        p.setProcessEnvironment(Env);
        p.setWorkingDirectory(QString::fromStdString(Dir.File("work")));
        p.start(PARLINO_PROGRAM, Arguments);
        EXPECT_TRUE(p.waitForStarted(TimeoutMs));
        p.write(Input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(TimeoutMs));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }

    TTempDir Dir;
    QProcessEnvironment Env;
};

} // namespace

TEST_F(DetectCommandTest, PrintsCodeNameAndWhetherItIsSure)
{
    // As `make run` leaves it: the local engine current, English to Spanish.
    ASSERT_EQ(Run({"--add-service", "Apertium"}).ExitCode, 0);
    const struct {
        QStringList Arguments;
        QByteArray Input;
        int ExitCode;
        const char* Out;
    } cases[] = {
        {{"--detect", "¿Dónde está la estación?"}, "", 0, "es\tSpanish\tsure\n"},
        {{"--detect", "Moltes", "gràcies"}, "", 0, "ca\tCatalan\tsure\n"},
        {{"--detect"}, "Le train part à huit heures du matin.\n", 0, "fr\tFrench\tsure\n"},
        // Portuguese is neither the pair's nor the user's: CLD2 alone tells it.
        {{"--detect", "o comboio parte às oito da manhã"}, "", 0, "pt\tPortuguese\tsure\n"},
        // Too short for the hints to be trusted over CLD2 alone.
        {{"--detect", "Obrigado"}, "", 0, "pt\tPortuguese\tnot sure\n"},
        {{"--detect", "1234 5678"}, "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TRun run = Run(c.Arguments, c.Input);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        EXPECT_EQ(run.Out, c.Out);
    }
    // No lock, no file: the working folder holds only the configuration made above.
    EXPECT_EQ(QDir(QString::fromStdString(Dir.File("work"))).entryList(QDir::Files), QStringList{"config.xml"});
    EXPECT_TRUE(QDir(QString::fromStdString(Dir.File("run"))).isEmpty());
}

TEST_F(DetectCommandTest, WithoutThePairsHelpACloseNeighbourIsNotSure)
{
    // The built-in default's pair is English to German: nothing speaks for Spanish over Galician.
    const TRun run = Run({"--detect", "¿Dónde está la estación?"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "gl\tGalician\tnot sure\n");
    // The user's own language counts as a candidate.
    Env.insert("LANG", "es_ES.UTF-8");
    EXPECT_EQ(Run({"--detect", "¿Dónde está la estación?"}).Out, "es\tSpanish\tsure\n");
}
