#pragma once

// What the Enter-to-result programs share: the answer page, the median of their runs and curl's
// own measure.

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// An answer page of the usual shape, about 20 KB: markup with hidden fields around one textarea
// that holds Translation.
inline std::string AnswerPage(const std::string& Translation)
{
    constexpr std::size_t PageSize = 20u << 10;
    std::string Page = "<html><head><title>Translation</title></head><body>\n";
    const std::string Row = "<div class=\"row\"><span>Some prose between tags</span> "
                            "<input type=\"hidden\" name=\"x\" value=\"y\"></div>\n";
    while (Page.size() < PageSize / 2)
        Page += Row;
    Page += "<textarea name=q>" + Translation + "</textarea>\n";
    while (Page.size() < PageSize)
        Page += Row;
    return Page + "</body></html>\n";
}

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

// The median of curl's measure over Runs exchanges after WarmUp unmeasured ones; -1 (and a word
// on standard error) when curl fails.
inline double CurlMedianMilliseconds(const std::string& Url, int Runs, int WarmUp)
{
    std::vector<double> Curl;
    for (int Run = 0; Run < WarmUp + Runs; ++Run)
    {
        const double Ms = CurlMilliseconds(Url);
        if (Ms < 0)
        {
            std::fprintf(stderr, "curl failed (is the curl tool installed?)\n");
            return -1;
        }
        if (Run >= WarmUp)
            Curl.push_back(Ms);
    }
    return Median(Curl);
}

// Waits for the result as the program waits for a user: asleep in the event loop until an event
// comes. A loop that keeps asking instead holds a core that the service being timed needs.
class TResultWait
{
public:
    // Called when the result is shown: ends the wait.
    void Arrived()
    {
        FArrived = true;
        if (FLoop)
            FLoop->quit();
    }
    void Reset() { FArrived = false; }
    bool Done() const { return FArrived; }
    // Returns whether the result arrived within TimeoutMs.
    bool Wait(int TimeoutMs)
    {
        if (FArrived)
            return true;
        QEventLoop Loop;
        FLoop = &Loop;
        QTimer::singleShot(TimeoutMs, &Loop, &QEventLoop::quit);
        Loop.exec();
        FLoop = nullptr;
        return FArrived;
    }

private:
    QEventLoop* FLoop = nullptr;
    bool FArrived = false;
};
