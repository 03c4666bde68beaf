#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

// What the kernel says about this test process (its threads and its resident memory) and about
// the libraries another process has loaded.
namespace ProcessProbe
{

// Threads the process has right now (a thread that has ended is gone, joined or not).
std::size_t ThreadCount();
// Waits until at most Count threads are left; false when more are still there after TimeoutMs.
bool WaitForThreadCount(std::size_t Count, int TimeoutMs);

// Resident memory now, and the highest it has been since the last ResetPeak, in KiB.
std::size_t ResidentKb();
std::size_t PeakResidentKb();
// Starts a new peak from the present resident size.
void ResetPeak();

// True in a build with AddressSanitizer, whose quarantine keeps freed memory resident, so that
// resident sizes there say nothing about the program's own needs.
bool UnderAddressSanitizer();

// Whether a library whose file name holds Name is mapped into process Pid.
bool LibraryMapped(const std::string& Name, pid_t Pid);

} // namespace ProcessProbe
