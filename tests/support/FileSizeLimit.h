#pragma once

#include <csignal>
#include <sys/resource.h>

// For its lifetime, no file of the process may grow past Bytes: a write beyond that fails with
// EFBIG, as a full disk would stop it part of the way, instead of the signal ending the process.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        struct sigaction Ignore{};
        Ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &Ignore, &FPreviousAction);
        getrlimit(RLIMIT_FSIZE, &FPreviousLimit);
        rlimit Limit = FPreviousLimit;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FPreviousLimit);
        sigaction(SIGXFSZ, &FPreviousAction, nullptr);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    struct sigaction FPreviousAction{};
    rlimit FPreviousLimit{};
};
