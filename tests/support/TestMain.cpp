// Entry point of every test executable. Code under test that shows something
// without a window system installed by its test gets the one TAXBRIDGE_UI
// chooses, as in the executables.
#include <gtest/gtest.h>

#include "platform/choice/WindowSystemChoice.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::ChooseWindowSystemFromEnvironment();
    return RUN_ALL_TESTS();
}
