/*
 * Exercises TSpeech against a private speech daemon started for each test. It checks that nothing
 * loads before the first command, that the voice follows the language, that the same command while
 * speaking stops it, and that each problem is reported once. The fixture skips the test when the
 * daemon cannot run, and it records every state change so that tests can wait for speaking
 * followed by ready. The problem tests run without the fixture: with no daemon, with a module that
 * cannot be loaded, and against a socket that never answers.
 */
#include "Speech.h"
#include "SpeechDaemon.h"
#include "SpeechTexts.h"
#include "TempDir.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The real engine: Qt TextToSpeech through a private speech-dispatcher with espeak-ng.

namespace {

// Long enough to be still speaking when the test looks.
std::string LongSpanishText()
{
    std::string text;
    // Forty repetitions of a long sentence.
    for (int i = 0; i < 40; ++i)
        text += "La estación de tren está cerca del centro de la ciudad, y los trenes salen cada media hora. ";
    return text;
}

class SpeechTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Daemon = std::make_unique<TSpeechDaemon>();
        // A skip in SetUp leaves the test body unrun, so Speech is never used while null.
        if (!Daemon->Running())
            GTEST_SKIP() << Daemon->Reason();
        Speech = std::make_unique<TSpeech>();
        // Records Speaking() at each change. A true first entry and a false last entry mean speech
        // started and then finished.
        Speech->OnStateChanged = [this] { States.push_back(Speech->Speaking()); };
    }

    void TearDown() override
    {
        // Speech is released before the daemon it talks to.
        Speech.reset();
        Daemon.reset();
    }

    bool WaitFor(const std::function<bool()>& Condition)
    {
        // qWaitFor keeps processing Qt events while it polls, so state signals arrive. It returns
        // false once SpeechWaitMs has passed.
        return QTest::qWaitFor(Condition, SpeechWaitMs);
    }

    std::unique_ptr<TSpeechDaemon> Daemon;
    std::unique_ptr<TSpeech> Speech;
    std::vector<bool> States;
};

} // namespace

TEST_F(SpeechTest, SpeaksWithAVoiceOfTheLanguageAndReturnsToReady)
{
    EXPECT_FALSE(Speech->Loaded()) << "nothing loads before the first command";
    // An empty return means there is nothing to tell the user. The three-letter code "spa" must
    // pick a voice whose locale starts with "es".
    EXPECT_EQ(Speech->Toggle("Buenos días a todos.", "spa"), "");
    EXPECT_TRUE(Speech->Loaded());
    EXPECT_EQ(Speech->VoiceLocale().substr(0, 2), "es") << Speech->VoiceLocale();
    ASSERT_TRUE(WaitFor([&] { return !States.empty() && !States.back() && States.front(); }))
        << "speaking, then ready";

    // The voice follows the language.
    EXPECT_EQ(Speech->Toggle("Bon dia a tothom.", "cat_valencia"), "");
    EXPECT_EQ(Speech->VoiceLocale().substr(0, 2), "ca") << Speech->VoiceLocale();
    EXPECT_TRUE(WaitFor([&] { return !Speech->Speaking(); }));
}

TEST_F(SpeechTest, TheSameCommandWhileSpeakingStopsIt)
{
    // Two-letter codes work too. The second identical Toggle, arriving while the first is still
    // speaking, stops it.
    EXPECT_EQ(Speech->Toggle(LongSpanishText(), "es"), "");
    ASSERT_TRUE(WaitFor([&] { return Speech->Speaking(); }));
    EXPECT_EQ(Speech->Toggle(LongSpanishText(), "es"), "");
    EXPECT_TRUE(WaitFor([&] { return !Speech->Speaking(); }));
}

TEST_F(SpeechTest, ALanguageWithoutAVoiceIsSpokenByTheDefaultOneAndSaidOnce)
{
    // espeak-ng has no Breton voice.
    EXPECT_EQ(Speech->Toggle("Demat d'an holl.", "br"), "No voice for Breton.");
    EXPECT_TRUE(WaitFor([&] { return !States.empty() && !Speech->Speaking(); }));
    EXPECT_EQ(Speech->Toggle("Demat d'an holl.", "bre"), "");
}

TEST(SpeechProblemTest, WithoutTheDaemonOrTheModuleTheCommandSaysWhyOnce)
{
    // The first Toggle returns a message beginning "Cannot speak: ", checked by rfind at 0 as a
    // prefix test. The second returns nothing.
    WithoutSpeechDaemon();
    TSpeech speech;
    const std::string said = speech.Toggle("Hello.", "en");
    EXPECT_EQ(said.rfind("Cannot speak: ", 0), 0u) << said;
    EXPECT_EQ(speech.Toggle("Hello.", "en"), "");
    EXPECT_FALSE(speech.Speaking());

    // A module name that cannot be opened gives the package hint once.
    TSpeech missing("libparlino-missing.so");
    EXPECT_EQ(missing.Toggle("Hello.", "en"), "Speaking needs the package libqt6texttospeech6.");
    EXPECT_EQ(missing.Toggle("Hello.", "en"), "");
}

TEST(SpeechProblemTest, ADaemonThatNeverAnswersDoesNotHoldTheCommand)
{
    // A socket that takes the connection and never answers, as a daemon whose sound output hangs.
    TTempDir dir;
    const std::string path = dir.File("silent");
    // The socket is bound and listening but never calls accept. The kernel still completes
    // connections into the backlog of 4, so a client connects and then waits forever for a reply.
    const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path plus a terminating zero. The zero-initialised address supplies
    // that zero after copy.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    // Points speech-dispatcher clients at the silent socket, replacing any existing value.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + path).c_str(), 1);

    TSpeech speech;
    // The command must give up and report that the daemon does not answer, rather than block.
    EXPECT_EQ(speech.Toggle("Hello.", "en"), CannotSpeakText("speech-dispatcher does not answer."));
    EXPECT_EQ(speech.Toggle("Hello.", "en"), "") << "said once";
    EXPECT_FALSE(speech.Speaking());
    unsetenv("SPEECHD_ADDRESS");
    close(silent);
}
