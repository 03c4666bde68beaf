#pragma once

#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

// One file of a process under /proc, whole; empty when the process is gone. Read with plain
// reads: a process that ends in the middle makes the read fail, and a stream would throw then.
inline std::string ProcFile(pid_t Pid, const char* Name)
{
    std::string content;
    const int file = open(("/proc/" + std::to_string(Pid) + "/" + Name).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return content;
    char buffer[4096];
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;)
        content.append(buffer, static_cast<std::size_t>(got));
    close(file);
    return content;
}
