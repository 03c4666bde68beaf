/*
 * Checks the fixed user-facing texts and the progress line. The progress line shows a rounded
 * percentage when the total size is known, and a byte count otherwise.
 */
#include "ProgressTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

TEST(ProgressTexts, ProgressText)
{
    const struct
    {
        int64_t Position, TotalSize;
        std::string Expected;
    } Cases[] = {
        {0, 2000, "Translating 0%."},
        {900, 2000, "Translating 45%."},
        {1, 8, "Translating 12%."},     // 12.5: half to the even neighbour
        {3, 8, "Translating 38%."},     // 37.5
        {9, 200, "Translating 4%."},    // 4.5, not representable as a binary fraction
        {3, 200, "Translating 2%."},    // 1.5
        {1, 3, "Translating 33%."},
        {2, 3, "Translating 67%."},
        {2000, 2000, "Translating 100%."},
        {3000, 2000, "Translating 150%."}, // more than announced
        {INT64_MAX, 1, "Translating 922337203685477580800%."},
        {1026, -1, "Getting data 1026 Byte(s)."},
        {513, 0, "Getting data 513 Byte(s)."},
        {0, -1, "Getting data 0 Byte(s)."},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ProgressText(Case.Position, Case.TotalSize), Case.Expected)
            << Case.Position << "/" << Case.TotalSize;
}

TEST(ProgressTexts, StatusTexts)
{
    EXPECT_EQ(ResolvedText("127.0.0.1"), "127.0.0.1 responded.");
    EXPECT_EQ(ErrorStatusText("Unable to connect"), "Error: Unable to connect");
    EXPECT_STREQ(ConnectingText, "Connecting...");
    EXPECT_STREQ(DoneText, "Done.");
    EXPECT_STREQ(ErrorCaption, "Error");
}

// Only the exact words "Unable to connect", in any letter case, get the explanation appended. A
// trailing period, a leading or doubled space, another message or an empty one is shown as it
// stands.
TEST(ProgressTexts, ErrorBoxExplainsOnlyAFailedConnection)
{
    const std::string Explanation = "\r\n"
                                    "\r\n"
                                    "Parlino need an On-Line internet connection for \r\n"
                                    "accesing the web translators.\r\n"
                                    "\r\n"
                                    "In order to be able to translate you must be connected to Internet";
    for (const std::string Error : {"Unable to connect", "unable to connect", "UNABLE TO CONNECT",
                                    "uNaBlE tO cOnNeCt"})
        EXPECT_EQ(ErrorBoxText(Error), Error + Explanation);

    for (const std::string Error : {"Unable to connect.", " Unable to connect", "Unable  to connect",
                                    "Couldn't resolve host name", ""})
        EXPECT_EQ(ErrorBoxText(Error), Error);
}

} // namespace
