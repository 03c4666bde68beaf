#pragma once

// What the Enter-to-result programs share: the median of their runs and curl's own measure.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t N = Values.size();
    return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

// curl's own measure of one exchange, without its process start, in milliseconds; -1 when curl
// fails. Arguments are shell words put before the address, such as the request body.
inline double CurlMilliseconds(const std::string& Url, const std::string& Arguments = std::string())
{
    const std::string Command = "curl -s -o /dev/null -w '%{time_total}' " + Arguments + " '" + Url + "'";
    std::FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
        return -1;
    char Line[64] = {};
    const bool Read = std::fgets(Line, sizeof Line, Pipe) != nullptr;
    if (pclose(Pipe) != 0 || !Read)
        return -1;
    return std::strtod(Line, nullptr) * 1000.0;
}
