/*
 * Builds the result page by joining fixed head text, the charset, the result and the translator's
 * name, writes text to disk with each line break turned into CR LF, and turns a file name into a
 * file URL. The three functions share no state. SaveTextFile converts the whole text in memory
 * first, then writes it with a single fwrite before closing.
 */
#include "ResultPage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace
{

// The page's fixed text, cut where the character set, the result and the translator's name go in.
const char* const HeadBeforeCharset =
    "<html>\r\n"
    "<head>\r\n"
    "<meta name=\"GENERATOR\" content=\"Parlino 1.0\">\r\n"
    "<meta name=\"ProgId\" content=\"Parlino\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";

const char* const HeadAfterCharset =
    "\">\r\n"
    "<title>Verbosa</title>\r\n"
    "</head>\r\n"
    "<body style=\"font-family: Verdana; font-size: 10px; text-align: left; color: #FFFFFF; "
    "vertical-align: baseline; margin-left: 9; margin-top: 15\" link=\"#FFCC00\" "
    "vlink=\"#808000\" alink=\"#FF0000\" bgcolor=\"#000000\">\r\n";

const char* const BeforeName = "\r\n<p style=\"text-align: right\">";

const char* const PageEnd = "</p></body></html>";

} // namespace

std::string ResultPageText(const std::string& Result, const std::string& Charset,
                           const std::string& TranslatorName)
{
    // The pieces are joined in page order with nothing escaped. For Charset "utf-8" the meta line
    // ends in charset=utf-8">. The first operand is a C string, but adding the std::string Charset
    // makes each further + a string concatenation.
    return HeadBeforeCharset + Charset + HeadAfterCharset + Result + BeforeName + TranslatorName +
           PageEnd;
}

void SaveTextFile(const std::string& Text, const std::string& FileName)
{
    std::string Bytes;
    // Reserves room for the text, plus about one byte in sixteen for a lone CR or LF growing into
    // CR LF, plus the final CR LF. It is only a hint, and append grows past it.
    Bytes.reserve(Text.size() + Text.size() / 16 + 2);
    std::size_t i = 0;
    while (i < Text.size())
    {
        const std::size_t Break = Text.find_first_of("\r\n", i);
        if (Break == std::string::npos)
        {
            Bytes.append(Text, i, std::string::npos);
            Bytes += "\r\n";
            break;
        }
        Bytes.append(Text, i, Break - i);
        Bytes += "\r\n";
        // A CR LF pair is skipped as one break, and a lone CR or LF as one. "a\rb\nc\r\n" gives
        // "a\r\nb\r\nc\r\n": i reaches the end after the last pair, so no empty line is added. An
        // empty text writes an empty file.
        i = Break + (Text.compare(Break, 2, "\r\n") == 0 ? 2 : 1);
    }

    struct TCloser
    {
        void operator()(std::FILE* F) const { std::fclose(F); }
    };
    // The closer runs only while the pointer still owns the file. The explicit fclose below
    // releases it first, so the file is never closed twice.
    std::unique_ptr<std::FILE, TCloser> File(std::fopen(FileName.c_str(), "wb"));
    if (!File)
        throw std::runtime_error("Cannot create file \"" + FileName + "\": " + std::strerror(errno));
    const bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File.get()) == Bytes.size();
    // Closing flushes; a full disk may only show here.
    const bool Closed = std::fclose(File.release()) == 0;
    // Either failure throws with errno's text. A short fwrite and a failed fclose both count as
    // failures.
    if (!Written || !Closed)
        throw std::runtime_error("Cannot write file \"" + FileName + "\": " + std::strerror(errno));
}

std::string FileNameToUrl(const std::string& FileName)
{
    namespace fs = std::filesystem;
    // On Linux a backslash is an ordinary character of a file name, so it stays.
    const fs::path Full = fs::absolute(fs::path(FileName)).lexically_normal();
    return "file://" + Full.string();
}
