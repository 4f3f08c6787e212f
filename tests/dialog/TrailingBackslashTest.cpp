// A backslash is never appended to a path that ends with a lone lead byte:
// it would become the second byte of a double-byte character (0x81 0x5C is
// "―"), so the path would name another folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "dialog/PathOperations.h"
#include "dialog/SettingsFile.h"
#include "tests/dialog/DialogTestEnvironment.h"

namespace {

class TrailingBackslashTest : public dialogtest::WindowsWorld {};

TEST_F(TrailingBackslashTest, LoneLeadByteAtTheEnd)
{
    struct Case {
        std::string path;
        int result;
        std::string after;
    };
    const Case cases[] = {
        {"C:\\out\\\x81", 0, "C:\\out\\\x81"},                          // lone lead byte
        {"C:\\out\\\x81\x81\x81", 0, "C:\\out\\\x81\x81\x81"},          // a character, then a lone lead byte
        {"C:\\out\\\x81\x81", 1, "C:\\out\\\x81\x81\\"},                // a whole character whose second byte is a lead byte value
        {"C:\\out\\\x81\x5C", 1, "C:\\out\\\x81\x5C\\"},                // a whole character ending in 0x5C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        std::string path = c.path;
        EXPECT_EQ(EnsureTrailingBackslash(path, kPathBufferSize), c.result);
        EXPECT_EQ(path, c.after);
    }
}

TEST_F(TrailingBackslashTest, SettingsFolderCutAfterALeadByteIsNotUsed)
{
    // With the backslash appended the file would be "C:\set―TaxBridgePlus.env".
    const SettingsFile file("C:\\set\x81", "TaxBridgePlus.env", "USR01", 1, 1);
    EXPECT_EQ(file.Write(4, 3, "C:\\out\\tax.xml", 0), 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "c"));
}

}  // namespace
