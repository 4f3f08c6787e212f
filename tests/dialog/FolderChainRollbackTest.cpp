// A folder chain that cannot be created completely removes exactly the
// folders it created, also when a level is spelt with a doubled backslash or
// ".." and so names a folder created a moment ago or one that existed.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog/PathOperations.h"
#include "tests/dialog/DialogTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class FolderChainRollbackTest : public dialogtest::WindowsWorld {
protected:
    // Every folder and file below C:, sorted.
    std::vector<std::string> Tree() const
    {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(HostC(""))) {
            entries.push_back(fs::relative(entry.path(), HostC("")).string());
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

TEST_F(FolderChainRollbackTest, FailedChainLeavesTheTreeAsItWas)
{
    fs::create_directories(HostC("keep"));                  // an empty folder of the user's
    testsupport::WriteFile(HostC("file.xml"), "content");   // so that C:'s own folder is not empty
    const std::vector<std::string> before = Tree();

    const char* const paths[] = {
        "C:\\new\\x/y\\",                        // the plain case
        "C:\\new\\\\x/y\\",                      // "new\\" names the folder just created
        "C:\\new\\..\\other\\x/y\\",             // ".." leads back to C: and on to a second new folder
        "C:\\new\\..\\keep\\..\\new2\\x/y\\",    // passes through a folder that existed
        "C:\\keep\\..\\new\\x/y\\",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CreateFolderChain(path), 0);
        EXPECT_EQ(Tree(), before);
    }
}

TEST_F(FolderChainRollbackTest, ChainThroughAliasesIsCreated)
{
    EXPECT_EQ(CreateFolderChain("C:\\new\\\\deeper\\..\\last\\"), 1);
    EXPECT_TRUE(fs::is_directory(HostC("new/deeper")));
    EXPECT_TRUE(fs::is_directory(HostC("new/last")));
}

}  // namespace
