/*
 * Tests that build a result page from an HTML body, a charset name and a service name, write text
 * to disk with CRLF line ends, and turn file names into file URLs. ResultPageText puts the body
 * between a fixed head and a right-aligned service line. SaveTextFile rewrites every kind of line
 * break, and SavedPageBytes checks the two working together. FileNameToUrl resolves names against
 * the working directory that TWorkingDir sets.
 */
#include "ResultPage.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{

// Expected start of every page built with charset "UTF-8", each line ending in CRLF;
// SavedPageBytes reuses its part from "<body" on, so the body attributes need writing only once.
const std::string Head =
    "<html>\r\n"
    "<head>\r\n"
    "<meta name=\"GENERATOR\" content=\"Parlino 1.0\">\r\n"
    "<meta name=\"ProgId\" content=\"Parlino\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
    "<title>Verbosa</title>\r\n"
    "</head>\r\n"
    "<body style=\"font-family: Verdana; font-size: 10px; text-align: left; color: #FFFFFF; "
    "vertical-align: baseline; margin-left: 9; margin-top: 15\" link=\"#FFCC00\" vlink=\"#808000\" "
    "alink=\"#FF0000\" bgcolor=\"#000000\">\r\n";

TEST(ResultPage, PageText)
{
    // The body is followed by one CRLF and the service paragraph; the page text itself has no
    // break after "</html>".
    EXPECT_EQ(ResultPageText("<b>Hallo</b>", "UTF-8", "Google"),
              Head + "<b>Hallo</b>\r\n<p style=\"text-align: right\">Google</p></body></html>");
    // Nothing is escaped, and "%" in the arguments is not a format.
    EXPECT_EQ(ResultPageText("", "UTF-8", "A & B %s"),
              Head + "\r\n<p style=\"text-align: right\">A & B %s</p></body></html>");
    // Printf-style sequences in the body come out unchanged as well.
    EXPECT_EQ(ResultPageText("%s%d", "UTF-8", "x"),
              Head + "%s%d\r\n<p style=\"text-align: right\">x</p></body></html>");
}

TEST(ResultPage, SaveTextFileEndsEveryLineWithCrLf)
{
    // Each pair is input text and the exact bytes on disk. "\n", "\r" and "\r\n" each count as one
    // break and become CRLF, and a last line without a break gets one. For example "\r\r\n\n" is
    // read as "\r", "\r\n", "\n", giving three CRLFs, and empty text gives an empty file.
    const std::pair<std::string, std::string> Cases[] = {
        {"a", "a\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\r\n", "a\r\n"},             // a final break adds no empty line
        {"a\n\n", "a\r\n\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"\xFC\xE0", "\xFC\xE0\r\n"},   // bytes written unchanged
        {"", ""},
    };
    TTempDir Dir;
    const std::string File = Dir.File("page.html");
    // The file starts longer than any expected result, so leftover bytes would show up if
    // SaveTextFile did not truncate it.
    WriteFileBytes(File, std::string(4096, 'x')); // truncated, not overwritten in place
    for (const auto& [Text, Bytes] : Cases)
    {
        SaveTextFile(Text, File);
        EXPECT_EQ(ReadFileBytes(File), Bytes) << Text;
    }
}

TEST(ResultPage, SavedPageBytes)
{
    TTempDir Dir;
    const std::string File = Dir.File("lastquery1.html");
    // The charset argument lands in the Content-Type meta line. Saving turns the body's "\n" into
    // CRLF and adds a final CRLF after "</html>".
    SaveTextFile(ResultPageText("Hallo\nWelt", "iso-8859-1", "Babelfish"), File);
    EXPECT_EQ(ReadFileBytes(File),
              "<html>\r\n<head>\r\n<meta name=\"GENERATOR\" content=\"Parlino 1.0\">\r\n"
              "<meta name=\"ProgId\" content=\"Parlino\">\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
              "<title>Verbosa</title>\r\n</head>\r\n" +
                  Head.substr(Head.find("<body")) +
                  "Hallo\r\nWelt\r\n<p style=\"text-align: right\">Babelfish</p></body></html>\r\n");
}

TEST(ResultPage, SaveTextFileFailureNamesTheFile)
{
    TTempDir Dir;
    // Two names that cannot be written: a file in a folder that does not exist, and the temporary
    // folder itself. The message of each runtime_error must contain the name that was given.
    for (const std::string& Name : {Dir.File("no/such/folder/page.html"), Dir.Path()})
    {
        try
        {
            SaveTextFile("x", Name);
            ADD_FAILURE() << "no error for " << Name;
        }
        catch (const std::runtime_error& Error)
        {
            EXPECT_NE(std::string(Error.what()).find(Name), std::string::npos) << Error.what();
        }
    }
}

TEST(ResultPage, FileNameToUrl)
{
    TTempDir Dir;
    // The folder name holds blanks, two of them in a row, to show that spaces reach the URL
    // unencoded.
    const std::string Folder = Dir.File("with blanks  here");
    std::filesystem::create_directory(Folder);
    TWorkingDir Work(Folder);

    const std::string Expected = "file://" + Folder + "/lastquery1.html";
    // The temporary folder is absolute, so the expected URL has three slashes after "file:".
    ASSERT_EQ(Expected.rfind("file:///", 0), 0u);
    EXPECT_EQ(FileNameToUrl("lastquery1.html"), Expected);
    EXPECT_EQ(FileNameToUrl("./lastquery1.html"), Expected);
    // A ".." step that leads back into the same folder is resolved away.
    EXPECT_EQ(FileNameToUrl("../with blanks  here/lastquery1.html"), Expected);
    EXPECT_EQ(FileNameToUrl(Folder + "/lastquery1.html"), Expected);
    // An absolute name is taken as it is: "#", blanks and "%20" are not percent-encoded.
    EXPECT_EQ(FileNameToUrl("/x y/a#b%20c.html"), "file:///x y/a#b%20c.html");
}

} // namespace
