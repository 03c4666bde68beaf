#pragma once

#include "TempDir.h"

#include <string>
#include <sys/types.h>

// How long a test waits for speaking to start or end. Generous: on a loaded machine the daemon's
// first voice takes many seconds to start.
constexpr int SpeechWaitMs = 60000;

// A private speech-dispatcher for the tests: its own configuration, the espeak-ng module, and
// libao's null output, so it speaks without a sound card. It listens on a socket of its own, and
// SPEECHD_ADDRESS of this process points there while it runs.
class TSpeechDaemon
{
public:
    TSpeechDaemon();
    ~TSpeechDaemon();
    TSpeechDaemon(const TSpeechDaemon&) = delete;
    TSpeechDaemon& operator=(const TSpeechDaemon&) = delete;

    bool Running() const { return FPid > 0; }
    // Why it is not running, for the skip message.
    const std::string& Reason() const { return FReason; }

private:
    TTempDir FDir;
    pid_t FPid = -1;
    std::string FReason;
};

// Points SPEECHD_ADDRESS at a socket nobody listens on: speech-dispatcher is not there.
void WithoutSpeechDaemon();
