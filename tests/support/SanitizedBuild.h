#pragma once

#include <gtest/gtest.h>

// Under AddressSanitizer the speech engine (Qt's speech-dispatcher plugin and libspeechd, opened
// in a module of ours) hangs on its own socket and leaks from inside libspeechd: a test program
// that includes this skips its tests in the sanitizer build, and runs them in the plain one.
#ifdef PARLINO_SANITIZED_BUILD
namespace {
class TSkipInSanitizedBuild : public ::testing::Environment
{
public:
    void SetUp() override { GTEST_SKIP() << "the speech engine does not run under AddressSanitizer"; }
};
[[maybe_unused]] ::testing::Environment* const SkipInSanitizedBuild =
    ::testing::AddGlobalTestEnvironment(new TSkipInSanitizedBuild);
} // namespace
#endif
