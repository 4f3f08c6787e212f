// The settings file never stores a key or value that could make one line
// pass for another: a line end in the user id or the output path, or a colon
// in the user id (whose user is told, since nothing else would show it).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "dialog/SettingsFile.h"
#include "tests/dialog/DialogTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOtherLines = "OTHER/1/1:0/1/1/C:\\other.xml\nA/1/1:x/2/3:0/4/3/C:\\colon-user.xml\n";

class SettingsFileLineSafetyTest : public dialogtest::WindowsWorld {
protected:
    SettingsFileLineSafetyTest()
    {
        fs::create_directories(HostC("settings"));
        testsupport::WriteFile(HostFile(), kOtherLines);
    }
    std::string HostFile() const { return HostC("settings/TaxBridgePlus.env"); }
    static SettingsFile For(const std::string& user) { return SettingsFile("C:\\settings\\", "TaxBridgePlus.env", user, 1, 1); }
};

TEST_F(SettingsFileLineSafetyTest, RefusesWhatWouldSplitOrShadowALine)
{
    struct Case {
        const char* name;
        std::string user;
        std::string path;
        std::string refusal;  // UTF-8; empty: nothing to tell
    };
    const std::string colonRefusal =
        dialogtest::U8(u8"ユーザーIDに「:」が含まれているため、今回の集計条件は保存されません。\n\n"
                       u8"次回は、集計期間などの集計条件を指定しなおしてください。");
    const Case cases[] = {
        {"line feed in the path forges another user's line", "USR01", "C:\\x.xml\nOTHER/1/1:0/9/9/C:\\forged.xml", ""},
        {"carriage return in the path", "USR01", "C:\\x.xml\r", ""},
        {"line feed in the user id", "\n", "C:\\x.xml", ""},
        {"carriage return in the user id", "USR\r01", "C:\\x.xml", ""},
        {"colon in the user id", "A/1/1:x", "C:\\x.xml", colonRefusal},
        {"a colon alone", ":", "C:\\x.xml", colonRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        EXPECT_EQ(For(c.user).Write(4, 3, c.path, 0, &refusal), 0);
        EXPECT_EQ(cp932::ToUtf8(refusal).value_or("(no Shift_JIS)"), c.refusal);
        EXPECT_EQ(testsupport::ReadFile(HostFile()), kOtherLines);
    }
}

TEST_F(SettingsFileLineSafetyTest, ColonUserIdNeitherReadNorShadowsAnotherUser)
{
    // "A/1/1:x" with 2/3 would own the line of user "A" with 1/1 and the value "x/2/3:...".
    std::int16_t start = -1, end = -1;
    std::string path = "untouched";
    std::int32_t mode = -1;
    EXPECT_EQ(SettingsFile("C:\\settings\\", "TaxBridgePlus.env", "A/1/1:x", 2, 3).Read(&start, &end, &path, &mode), 0);
    EXPECT_EQ(For("\n").Read(&start, &end, &path, &mode), 0);
    EXPECT_EQ(path, "untouched");

    // A plain user id still works, and the other lines stay byte for byte.
    EXPECT_EQ(For("USR01").Write(4, 3, "C:\\out\\tax.xml", 0), 1);
    EXPECT_EQ(testsupport::ReadFile(HostFile()), std::string(kOtherLines) + "USR01/1/1:0/4/3/C:\\out\\tax.xml\n");
    ASSERT_EQ(For("USR01").Read(&start, &end, &path, &mode), 1);
    EXPECT_EQ(path, "C:\\out\\tax.xml");
}

}  // namespace
