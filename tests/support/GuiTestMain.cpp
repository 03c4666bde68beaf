#include "TestMainSteps.h"

#include <cstdlib>

// The GUI tests drive real widgets without a display.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return RunTestsWithWidgets(argc, argv);
}
