// The settings file: one line per user and data, rewritten safely.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "dialog/SettingsFile.h"
#include "tests/dialog/DialogTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Every test reads and writes one settings file, C:\settings\TaxBridgePlus.env, which HostC maps
// to the host; each SettingsFile that For builds selects one line of it by user id and two
// numbers.
class SettingsFileTest : public dialogtest::WindowsWorld {
protected:
    SettingsFile For(const std::string& user, int no1, int no2) const
    {
        return SettingsFile("C:\\settings\\", "TaxBridgePlus.env", user, no1, no2);
    }
    std::string HostFile() const { return HostC("settings/TaxBridgePlus.env"); }
    std::string Content() const { return testsupport::ReadFile(HostFile()); }
    // The folder is created first so a test can seed the file before any Write has made it.
    void SetContent(const std::string& content) const
    {
        fs::create_directories(HostC("settings"));
        testsupport::WriteFile(HostFile(), content);
    }
};

TEST_F(SettingsFileTest, FirstRunCreatesFolderAndFileWithOneLine)
{
    const SettingsFile file = SettingsFile("C:\\settings\\", "TaxBridgePlus.env", "USR01", 3, 12);
    // The key is the user id and both numbers joined by slashes and closed by a colon; Write(4, 3,
    // path, 0) then stores mode, start, end and path in that order after it, so the line is
    // "USR01/3/12:0/4/3/C:\out\tax.xml".
    EXPECT_EQ(file.Key(), "USR01/3/12:");
    EXPECT_EQ(file.FilePath(), "C:\\settings\\TaxBridgePlus.env");
    EXPECT_EQ(file.Write(4, 3, "C:\\out\\tax.xml", 0), 1);
    EXPECT_EQ(Content(), "USR01/3/12:0/4/3/C:\\out\\tax.xml\n");

    std::int16_t start = 0, end = 0;
    std::string path;
    std::int32_t mode = -1;
    ASSERT_EQ(file.Read(&start, &end, &path, &mode), 1);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(path, "C:\\out\\tax.xml");
    EXPECT_EQ(mode, 0);
}

TEST_F(SettingsFileTest, ReadingALine)
{
    struct Case {
        const char* name;
        std::string content;
        int found;
        std::int16_t start, end;
        std::string path;
        std::int32_t mode;
    };
    // A line matches only if it begins with the exact key: "AUSR01/3/12:", a key inside another
    // path, "USR01/3/1:" and "USR01/3/120:" are all misses. A miss, a value with fewer than three
    // slashes, or a path of 300 characters returns 0 and leaves every output at its sentinel.
    const Case cases[] = {
        {"second line", "X/1/1:0/1/2/C:\\x.xml\nUSR01/3/12:1/5/7/C:\\o\\t.xml\n", 1, 5, 7, "C:\\o\\t.xml", 1},
        {"no line end at the end", "USR01/3/12:0/10/9/", 1, 10, 9, "", 0},
        {"slashes stay in the path", "USR01/3/12:0/4/3/a/b/c\n", 1, 4, 3, "a/b/c", 0},
        {"fewer than three slashes", "USR01/3/12:0/4/3\n", 0, -1, -1, "untouched", -1},
        {"another user's id ending with the key", "AUSR01/3/12:0/4/3/C:\\x.xml\n", 0, -1, -1, "untouched", -1},
        {"the key inside another line's path", "B/1/1:0/4/3/C:\\USR01/3/12:\n", 0, -1, -1, "untouched", -1},
        {"other selection numbers", "USR01/3/1:0/4/3/C:\\x.xml\nUSR01/3/120:0/4/3/x\n", 0, -1, -1, "untouched", -1},
        {"a path longer than a path area", "USR01/3/12:0/4/3/C:\\" + std::string(300, 'a') + "\n", 0, -1, -1,
         "untouched", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetContent(c.content);
        std::int16_t start = -1, end = -1;
        std::string path = "untouched";
        std::int32_t mode = -1;
        EXPECT_EQ(For("USR01", 3, 12).Read(&start, &end, &path, &mode), c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(mode, c.mode);
    }
    // A missing file is a plain miss, not an error.
    fs::remove(HostFile());
    std::int16_t start = -1, end = -1;
    std::string path;
    std::int32_t mode = -1;
    EXPECT_EQ(For("USR01", 3, 12).Read(&start, &end, &path, &mode), 0);
}

// Write drops every earlier line with the key (both USR01 lines go) and appends the new one. A
// last line without a line end gets "\n" before the appended line. Every other byte, including
// "\r\n" and bytes that are no text, is copied unchanged.
TEST_F(SettingsFileTest, RewrittenLineMovesToTheEndAndOtherLinesStayByteForByte)
{
    // Lines of other users as another tool may have left them: a carriage
    // return, bytes of code page 932, and a last line without its line end.
    const std::string others1 = "B/3/12:0/4/3/C:\\" + std::string("表") + "\\b.xml\r\n";
    const std::string others2 = "\xff\xfe binary\n\n";
    const std::string last = "AB/3/12:1/4/3/C:\\ab.xml";
    SetContent(others1 + "USR01/3/12:0/4/3/C:\\old.xml\n" + others2 + "USR01/3/12:0/5/6/C:\\stale.xml\n" + last);

    EXPECT_EQ(For("USR01", 3, 12).Write(10, 12, "C:\\new.xml", 1), 1);
    EXPECT_EQ(Content(), others1 + others2 + last + "\nUSR01/3/12:1/10/12/C:\\new.xml\n");

    // Two data of one user: running on the first moves its line behind the second.
    EXPECT_EQ(For("B", 3, 13).Write(4, 3, "C:\\b13.xml", 0), 1);
    EXPECT_EQ(For("B", 3, 12).Write(4, 3, "C:\\b12.xml", 0), 1);
    EXPECT_EQ(Content(), others2 + last + "\nUSR01/3/12:1/10/12/C:\\new.xml\nB/3/13:0/4/3/C:\\b13.xml\n" +
                             "B/3/12:0/4/3/C:\\b12.xml\n");
}

TEST_F(SettingsFileTest, NothingIsWrittenWhenTheFileOrFolderIsNotAvailable)
{
    // The settings "file" is a folder: it cannot be read, and nothing changes.
    fs::create_directories(HostFile());
    // A folder where the file should be makes Write return 0, and the folder is left in place.
    EXPECT_EQ(For("USR01", 3, 12).Write(4, 3, "C:\\x.xml", 0), 0);
    EXPECT_TRUE(fs::is_directory(HostFile()));

    // An empty folder path and an unmapped drive both fail without creating anything.
    EXPECT_EQ(SettingsFile("", "TaxBridgePlus.env", "USR01", 3, 12).Write(4, 3, "C:\\x.xml", 0), 0);
    EXPECT_EQ(SettingsFile("Q:\\settings\\", "TaxBridgePlus.env", "USR01", 3, 12).Write(4, 3, "C:\\x.xml", 0), 0);
}

// Four forked processes each write 40 times under their own user id. Afterwards each user has
// exactly one line holding its last write, and the KEEP line is still first. That makes 5 line
// ends in all, so no writer lost another's line.
TEST_F(SettingsFileTest, ConcurrentRunsKeepEachOthersLines)
{
    SetContent("KEEP/0/0:0/4/3/C:\\keep.xml\n");
    constexpr int kChildren = 4;
    constexpr int kWrites = 40;
    std::vector<pid_t> children;
    for (int child = 0; child < kChildren; ++child) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                const std::string path = "C:\\" + std::to_string(child) + "\\" + std::to_string(i) + ".xml";
                failures += For("USER" + std::to_string(child), 1, 1).Write(4, 3, path, 0) == 1 ? 0 : 1;
            }
            // _exit ends the child at once, so it does not go on to run the rest of the copied
            // test program; the status only reports whether any Write returned something other
            // than 1.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string content = Content();
    // rfind with position 0 is a prefix test: KEEP must still be the first line.
    EXPECT_EQ(content.rfind("KEEP/0/0:0/4/3/C:\\keep.xml\n", 0), 0u);
    for (int child = 0; child < kChildren; ++child) {
        SCOPED_TRACE(child);
        const std::string line = "USER" + std::to_string(child) + "/1/1:0/4/3/C:\\" + std::to_string(child) + "\\" +
                                 std::to_string(kWrites - 1) + ".xml\n";
        EXPECT_NE(content.find(line), std::string::npos);
    }
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), kChildren + 1);
}

}  // namespace
