#pragma once

// What every fuzz target shares: cutting one input into several texts, and a check that stops
// the run (libFuzzer then keeps the input as a crash) with a readable account of what differed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz
{

// The input cut at its first Parts - 1 zero bytes; missing parts are empty. Zero bytes after the
// last cut stay in the last part, so every text can still hold them.
inline std::vector<std::string> SplitInput(const uint8_t* Data, std::size_t Size, std::size_t Parts)
{
    std::vector<std::string> Result(Parts);
    const std::string Input(reinterpret_cast<const char*>(Data), Size);
    std::size_t Start = 0;
    for (std::size_t I = 0; I + 1 < Parts && Start <= Input.size(); ++I)
    {
        const std::size_t Zero = Input.find('\0', Start);
        if (Zero == std::string::npos)
        {
            Result[I] = Input.substr(Start);
            Start = Input.size() + 1;
            break;
        }
        Result[I] = Input.substr(Start, Zero - Start);
        Start = Zero + 1;
    }
    if (Start <= Input.size())
        Result[Parts - 1] = Input.substr(Start);
    return Result;
}

// Bytes shown with C escapes, so a difference in blanks or control bytes can be seen.
inline std::string Visible(const std::string& Text)
{
    std::string Out;
    for (const char C : Text)
    {
        const auto B = static_cast<unsigned char>(C);
        if (B == '\\')
            Out += "\\\\";
        else if (B >= 32 && B < 127)
            Out += C;
        else
        {
            char Hex[8];
            std::snprintf(Hex, sizeof Hex, "\\x%02X", B);
            Out += Hex;
        }
    }
    return Out;
}

[[noreturn]] inline void Fail(const std::string& What)
{
    std::fprintf(stderr, "\nPROPERTY FAILED: %s\n", What.c_str());
    std::abort();
}

inline void Require(bool Holds, const std::string& What)
{
    if (!Holds)
        Fail(What);
}

inline void RequireEqual(const std::string& Got, const std::string& Expected, const std::string& What)
{
    if (Got != Expected)
        Fail(What + "\n  got:      \"" + Visible(Got) + "\"\n  expected: \"" + Visible(Expected) + "\"");
}

} // namespace fuzz
