// Host paths in the environment keep naming the same files after the program
// changes its current directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/Process.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(EnvironmentPaths, RelativePathsAreAnchoredToTheStartingFolder)
{
    // The expected value is built from this folder, so the test holds wherever it is run from.
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    testsupport::ScopedEnv relative("TAXBRIDGE_TEST_RELATIVE", "sub/answers.txt");
    testsupport::ScopedEnv absolute("TAXBRIDGE_TEST_ABSOLUTE", "/srv/ledger.db");
    testsupport::ScopedEnv empty("TAXBRIDGE_TEST_EMPTY", "");
    // Only the relative value is expected to change: the absolute, empty and unset variables come
    // back as they were, so anchoring neither prefixes an empty value nor creates a missing one.
    testsupport::ScopedEnv unset("TAXBRIDGE_TEST_UNSET", nullptr);

    platform::AnchorEnvironmentPaths(
        {"TAXBRIDGE_TEST_RELATIVE", "TAXBRIDGE_TEST_ABSOLUTE", "TAXBRIDGE_TEST_EMPTY", "TAXBRIDGE_TEST_UNSET"});

    // The anchored form is the starting folder and the relative value joined by one slash.
    EXPECT_EQ(std::string(getenv("TAXBRIDGE_TEST_RELATIVE")), std::string(current) + "/sub/answers.txt");
    EXPECT_STREQ(getenv("TAXBRIDGE_TEST_ABSOLUTE"), "/srv/ledger.db");
    EXPECT_STREQ(getenv("TAXBRIDGE_TEST_EMPTY"), "");
    EXPECT_EQ(getenv("TAXBRIDGE_TEST_UNSET"), nullptr);
}

}  // namespace
