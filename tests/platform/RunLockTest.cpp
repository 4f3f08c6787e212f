// The lock that keeps a second run for the same user and data from opening.
#include <gtest/gtest.h>

#include <memory>

#include "platform/RunLock.h"
#include "tests/support/TestSupport.h"

TEST(RunLock, OneHolderPerKeyUntilItEnds)
{
    testsupport::ScratchDir dir;
    testsupport::ScopedEnv runtime("TAXBRIDGE_RUNTIME_DIR", dir / "run");

    auto first = std::make_unique<platform::RunLock>("C:\\settings\\\nUSR01\n3/12");
    EXPECT_TRUE(first->Held());
    // Another holder of the same key (a second process; a second open file
    // is locked the same way) is refused.
    EXPECT_FALSE(platform::RunLock("C:\\settings\\\nUSR01\n3/12").Held());
    // Other data or another user are independent.
    EXPECT_TRUE(platform::RunLock("C:\\settings\\\nUSR01\n3/13").Held());
    EXPECT_TRUE(platform::RunLock("C:\\settings\\\nUSR02\n3/12").Held());
    first.reset();
    EXPECT_TRUE(platform::RunLock("C:\\settings\\\nUSR01\n3/12").Held());
}

TEST(RunLock, AnUnusableRuntimeFolderDoesNotStopTheRun)
{
    testsupport::ScratchDir dir;
    testsupport::WriteFile(dir / "file", "");
    // A file where the folder should be: nothing can be checked, the run goes on.
    testsupport::ScopedEnv runtime("TAXBRIDGE_RUNTIME_DIR", dir / "file");
    platform::RunLock first("key");
    platform::RunLock second("key");
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(second.Held());
}
