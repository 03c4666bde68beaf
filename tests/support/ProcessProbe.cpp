/*
 * Reads the kernel's view of this process from /proc, fresh on every call and with no state kept
 * between calls. Threads are counted as entries of /proc/self/task, resident sizes come from the
 * VmRSS and VmHWM lines of /proc/self/status, and a library is found by a substring search of
 * another process's maps file. ResetPeak writes to clear_refs so that a later PeakResidentKb
 * starts from the present size.
 */
#include "ProcessProbe.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{

// A "Name:   1234 kB" line of /proc/self/status, in KiB; 0 when missing.
std::size_t StatusKb(const std::string& Name)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    // Matching "Name:" rather than Name alone keeps a longer field from matching; stoul skips the
    // blanks and stops at " kB", so "VmRSS:   1234 kB" gives 1234.
    while (std::getline(Status, Line))
        if (Line.compare(0, Name.size() + 1, Name + ":") == 0)
            return std::stoul(Line.substr(Name.size() + 1));
    return 0;
}

} // namespace

namespace ProcessProbe
{

std::size_t ThreadCount()
{
    std::size_t Count = 0;
    // One entry per live thread, this one included.
    for (auto It = std::filesystem::directory_iterator("/proc/self/task"); It != std::filesystem::directory_iterator();
         ++It)
        ++Count;
    return Count;
}

bool WaitForThreadCount(std::size_t Count, int TimeoutMs)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    // The count is checked before the deadline, so a count already low enough returns true even
    // with a zero TimeoutMs; otherwise it polls every 10 ms.
    while (ThreadCount() > Count) {
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::size_t ResidentKb()
{
    return StatusKb("VmRSS");
}

std::size_t PeakResidentKb()
{
    return StatusKb("VmHWM");
}

void ResetPeak()
{
    // "5" resets the peak resident size to the present one.
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

bool LibraryMapped(const std::string& Name, pid_t Pid)
{
    std::ifstream Maps("/proc/" + std::to_string(Pid) + "/maps");
    // A match anywhere in the line counts, so Name also matches a folder name in a mapped file's
    // path.
    for (std::string Line; std::getline(Maps, Line);)
        if (Line.find(Name) != std::string::npos)
            return true;
    return false;
}

} // namespace ProcessProbe
