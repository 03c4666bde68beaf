// The result page and its writing to disk. The page is the fixed text with the three values put
// in at their places and nothing else changed; SaveTextFile must write exactly the lines a plain
// byte-by-byte split at CR LF, CR and LF gives, each followed by CR LF.
//
// Input: result, character set, translator name, cut at zero bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "FuzzSupport.h"
#include "ResultPage.h"

namespace
{

// One scratch file for the whole run, removed when the run ends normally.
const std::string& ScratchFile()
{
    // Never destroyed, so the exit handler below can still read it.
    static const std::string& Name = *new std::string([] {
        std::string Pattern =
            (std::filesystem::temp_directory_path() / "parlino-fuzz-page-XXXXXX").string();
        const int Handle = mkstemp(Pattern.data());
        if (Handle < 0)
            fuzz::Fail("cannot create a scratch file");
        close(Handle);
        std::atexit([] {
            std::error_code Ignored;
            std::filesystem::remove(ScratchFile(), Ignored);
        });
        return Pattern;
    }());
    return Name;
}

std::string ReadAll(const std::string& FileName)
{
    std::ifstream File(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// The lines of Text, a line ending at CR LF, a lone CR or a lone LF; a break at the very end
// starts no further line.
std::string ReferenceLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::string Line;
    bool Open = false;
    for (std::size_t I = 0; I < Text.size(); ++I)
    {
        const char C = Text[I];
        if (C == '\r' || C == '\n')
        {
            Lines.push_back(Line);
            Line.clear();
            Open = false;
            if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
                ++I;
        }
        else
        {
            Line += C;
            Open = true;
        }
    }
    if (Open)
        Lines.push_back(Line);
    std::string Out;
    for (const std::string& L : Lines)
        Out += L + "\r\n";
    return Out;
}

void CheckSaved(const std::string& Text, const char* What)
{
    SaveTextFile(Text, ScratchFile());
    fuzz::RequireEqual(ReadAll(ScratchFile()), ReferenceLines(Text),
                       std::string("SaveTextFile wrote other lines for ") + What);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    if (Size > 64 * 1024)
        return -1;
    const std::vector<std::string> P = fuzz::SplitInput(Data, Size, 3);
    const std::string &Result = P[0], &Charset = P[1], &Name = P[2];

    // Where the values go, found in the page built around empty values.
    static const std::string Empty = ResultPageText("", "", "");
    static const std::size_t CharsetAt = Empty.find("charset=") + 8;
    static const std::size_t ResultAt = Empty.find("\r\n<p style=");
    static const std::size_t NameAt = Empty.rfind("</p></body></html>");
    std::string Expected = Empty;
    Expected.insert(NameAt, Name);
    Expected.insert(ResultAt, Result);
    Expected.insert(CharsetAt, Charset);
    const std::string Page = ResultPageText(Result, Charset, Name);
    fuzz::RequireEqual(Page, Expected, "the result page");

    CheckSaved(Result, "the raw text");
    CheckSaved(Page, "the page");
    return 0;
}
