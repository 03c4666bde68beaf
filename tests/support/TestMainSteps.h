#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>

// The steps that the main() of every test program with widgets shares.

// Whether the test program only lists its tests (CTest's discovery run): no display is started
// for that.
inline bool OnlyListingTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

// Runs the tests with an application object on the platform that QT_QPA_PLATFORM names.
inline int RunTestsWithWidgets(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
