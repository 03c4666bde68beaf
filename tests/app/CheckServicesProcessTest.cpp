/*
 * Starts the built program as a child process with "--check-services" and compares its standard
 * output and exit code. The child runs in a temporary directory that serves as both home and
 * working directory. Check strips the display variables so the program runs without a display.
 * Translator and the Page lambda build config.xml entries whose URLs point at the fixture's
 * loopback server. WithoutTimes replaces the changing millisecond figure in each line with "N", so
 * whole outputs can be compared as strings. In the cases here, any "failed" line gives exit code
 * 1, while all "ok" gives 0.
 */
#include "LoopbackHttpServer.h"
#include "TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

// "parlino --check-services" started as a user starts it from a terminal: no display at all,
// the working directory's config.xml, one line per service and the exit code.

namespace {

class CheckServicesProcessTest : public ::testing::Test
{
protected:
    // Runs the program; returns its standard output, with ExitCode set.
    std::string Check(int& ExitCode)
    {
        // Anything but the loopback goes to a proxy port where nothing listens.
        TLoopbackHttpServer::KeepRequestsOnLoopback();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM gone, the child has no display to
        // open. HOME is moved into Dir so the user's own settings are neither read nor written.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("HOME", QString::fromStdString(Dir.Path()));
        QProcess p;
        p.setProcessEnvironment(env);
        // The working directory is where the program reads config.xml, so each test writes its
        // file into Dir.
        p.setWorkingDirectory(QString::fromStdString(Dir.Path()));
        p.start(PARLINO_PROGRAM, {"--check-services"});
        EXPECT_TRUE(p.waitForFinished(60000));
        // A crash or a kill is not a NormalExit and is reported as -1, so it can never pass for 0
        // or 1.
        ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return p.readAllStandardOutput().toStdString();
    }

    // Each entry offers two pairs, and sellang 1 selects the second, which is why every output
    // line shows eng|spa. The lsep "|" splits that pair into [FROM] and [TO]. The translation and
    // error paths match where the loopback bodies put the text and the explanation.
    std::string Translator(const std::string& Name, const std::string& Path) const
    {
        return "<translator><name>" + Name + "</name><langpair><option value=\"en|de\">x</option>"
               "<option value=\"eng|spa\">y</option></langpair><sellang>1</sellang><lsep>|</lsep>"
               "<URL>" + Server.Url(Path) + "</URL><syntax>langpair=[FROM]|[TO];q=[QUERY]</syntax>"
               "<answer>json</answer><translationpath>/responseData/translatedText</translationpath>"
               "<errorpath>/explanation</errorpath></translator>";
    }

    TTempDir Dir;
    TLoopbackHttpServer Server;
};

// Worked example: in "A\teng|spa\t37 ms\tok\tHola", Ms finds " ms\t", Tab is the tab before "37",
// only digits lie between them, and "37" becomes "N". A line with no " ms\t", or with non-digits
// in that field, is copied unchanged.
std::string WithoutTimes(std::string Lines)
{
    // "<name>\t<pair>\t<n> ms\t..." with every number of milliseconds as "N".
    std::string Out;
    std::size_t Start = 0;
    while (Start < Lines.size()) {
        // On the last line End is npos and substr takes the rest. Every copied line gets "\n"
        // appended, so input without a final newline gains one, while a final newline adds no
        // empty line because the loop stops at the end.
        std::size_t End = Lines.find('\n', Start);
        std::string Line = Lines.substr(Start, End - Start);
        const std::size_t Ms = Line.find(" ms\t");
        const std::size_t Tab = Line.rfind('\t', Ms);
        if (Ms != std::string::npos && Tab != std::string::npos &&
            Line.find_first_not_of("0123456789", Tab + 1) == Ms)
            Line.replace(Tab + 1, Ms - Tab - 1, "N");
        Out += Line + "\n";
        Start = End == std::string::npos ? Lines.size() : End + 1;
    }
    return Out;
}

} // namespace

TEST_F(CheckServicesProcessTest, OneLinePerServiceAndTheExitCode)
{
    Server.SetResponse("/ok", TLoopbackResponse::Ok(R"({"responseData": {"translatedText": "Hola"}})"));
    TLoopbackResponse Refused = TLoopbackResponse::Ok(R"({"explanation": "That pair is not installed"})");
    // A 400 answer whose JSON carries the explanation at the entries' errorpath; the expected line
    // shows that explanation as the failure text.
    Refused.Status = 400;
    Refused.Reason = "Bad Request";
    Server.SetResponse("/refused", Refused);

    WriteFileBytes(Dir.File("config.xml"), "<translators>" + Translator("Apertium", "/ok") +
                                               Translator("Other", "/refused") + "</translators>");
    int code = -1;
    EXPECT_EQ(WithoutTimes(Check(code)), "Apertium\teng|spa\tN ms\tok\tHola\n"
                                         "Other\teng|spa\tN ms\tfailed\tThat pair is not installed\n");
    // One failed service out of two is enough for exit code 1.
    EXPECT_EQ(code, 1);
    // The request target shows the syntax filled in: the "|" of the pair is percent-encoded as
    // %7C, and the query sent is "Hello".
    EXPECT_EQ(Server.Requests().back().Target, "/refused?langpair=eng%7Cspa&q=Hello");

    // A second run in the same directory, with only the answering entry, must exit with 0.
    WriteFileBytes(Dir.File("config.xml"), "<translators>" + Translator("Apertium", "/ok") + "</translators>");
    EXPECT_EQ(WithoutTimes(Check(code)), "Apertium\teng|spa\tN ms\tok\tHola\n");
    EXPECT_EQ(code, 0);
}

// Dir has no config.xml, so the built-in services are checked. Their requests stay on the loopback
// and fail, which gives exit 1 and a "failed" line for each service named.
TEST_F(CheckServicesProcessTest, WithoutAConfigurationTheBuiltInServicesAreChecked)
{
    int code = -1;
    const std::string lines = WithoutTimes(Check(code));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(lines.rfind("Babelfish\ten_de\tN ms\tfailed\t", 0), 0u) << lines;
    EXPECT_NE(lines.find("\nGoogle\ten|de\tN ms\tfailed\t"), std::string::npos) << lines;
}

TEST_F(CheckServicesProcessTest, PageServicesAreReadAsTheWindowReadsThem)
{
    // Page entries have no answer kind. The translation lies between the "b" and "/b" markers, the
    // windows-1252 charset applies, sellang 0 picks the only pair, and [LANGUAGE] takes the whole
    // pair "en_de".
    const auto Page = [this](const std::string& Name, const std::string& Path) {
        return "<translator><name>" + Name + "</name><langpair><option value=\"en_de\">x</option></langpair>"
               "<sellang>0</sellang><lsep>_</lsep><charset>windows-1252</charset><URL>" + Server.Url(Path) +
               "</URL><syntax>lp=[LANGUAGE];q=[QUERY]</syntax><translationstart>b</translationstart>"
               "<translationend>/b</translationend></translator>";
    };
    // The body holds single-byte windows-1252 characters, "&amp;" and a CRLF inside the markers.
    // The expected line has the characters as UTF-8 byte pairs, "&amp;" turned into "&", and the
    // CRLF removed, giving "&Gott".
    Server.SetResponse("/latin", TLoopbackResponse::Ok("<html>\r\n<b>Gr\xFC\xDF &amp;\r\nGott</b></html>"));
    // "Bare" has no markers and "Empty" no body at all; the two failures give two different
    // messages.
    Server.SetResponse("/bare", TLoopbackResponse::Ok("<html>Busy</html>"));
    Server.SetResponse("/empty", TLoopbackResponse::Ok(""));
    WriteFileBytes(Dir.File("config.xml"), "<translators>" + Page("Latin", "/latin") + Page("Bare", "/bare") +
                                               Page("Empty", "/empty") + "</translators>");
    int code = -1;
    // The service's charset applied and its references decoded; a page without the markers or
    // without a body has nothing to print.
    EXPECT_EQ(WithoutTimes(Check(code)), "Latin\ten_de\tN ms\tok\tGr\xC3\xBC\xC3\x9F &Gott\n"
                                         "Bare\ten_de\tN ms\tfailed\tThe answer holds no translation.\n"
                                         "Empty\ten_de\tN ms\tfailed\tThe service sent an empty answer.\n");
    EXPECT_EQ(code, 1);
}
