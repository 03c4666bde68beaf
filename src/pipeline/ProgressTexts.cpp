#include "ProgressTexts.h"

#include "ConfigLookups.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

// Position / TotalSize * 100 taken to the nearest whole number, a half going to the even
// neighbour. Exact in integers, so a true half (1 of 8 is 12.5) is never nudged either way by a
// binary fraction; only sizes beyond what 64 bits can scale by 100 fall back to floating point.
std::string RoundedPercent(int64_t Position, int64_t TotalSize)
{
    constexpr int64_t Limit = INT64_MAX / 100;
    if (Position >= 0 && Position <= Limit)
    {
        const int64_t Scaled = Position * 100;
        int64_t Quotient = Scaled / TotalSize;
        const int64_t Remainder = Scaled % TotalSize;
        const int64_t Rest = TotalSize - Remainder; // compared instead of doubled: no overflow
        if (Remainder > Rest || (Remainder == Rest && Quotient % 2 != 0))
            ++Quotient;
        return std::to_string(Quotient);
    }
    const double Percent = static_cast<double>(Position) / static_cast<double>(TotalSize) * 100;
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.0f", std::nearbyint(Percent));
    return Buffer;
}

} // namespace

std::string ProgressText(int64_t Position, int64_t TotalSize)
{
    if (TotalSize > 0)
        return "Translating " + RoundedPercent(Position, TotalSize) + "%.";
    return "Getting data " + std::to_string(Position) + " Byte(s).";
}

std::string ResolvedText(const std::string& Name)
{
    return Name + " responded.";
}

std::string ErrorStatusText(const std::string& Error)
{
    return "Error: " + Error;
}

std::string ErrorBoxText(const std::string& Error)
{
    if (UpperCaseAZ(Error) != "UNABLE TO CONNECT")
        return Error;
    return Error + "\r\n"
           "\r\n"
           "Parlino need an On-Line internet connection for \r\n"
           "accesing the web translators.\r\n"
           "\r\n"
           "In order to be able to translate you must be connected to Internet";
}
