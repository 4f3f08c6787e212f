// Files, folders, drive types and the current directory through the drive map.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "tests/platform/UnprivilegedChild.h"
#include "tests/support/TestSupport.h"

using testsupport::ScopedEnv;
using testsupport::U8;

namespace {

// A scratch folder mapped as drive S:, and the current directory restored.
class Win32FilesTest : public ::testing::Test {
protected:
    Win32FilesTest()
    {
        char resolved[PATH_MAX];
        // S: is mapped to the resolved folder so that Host paths match what getcwd reports after
        // SetCurrentDirectoryA.
        m_root = realpath(m_scratch.Path().c_str(), resolved) != nullptr ? resolved : m_scratch.Path();
        char cwd[PATH_MAX];
        // The current directory is saved so the destructor can restore it after tests that chdir.
        m_savedCwd = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    }
    ~Win32FilesTest() override
    {
        if (chdir(m_savedCwd.c_str()) != 0) {
            ADD_FAILURE() << "cannot return to " << m_savedCwd;
        }
    }
    // Each test starts with only S: mapped to the scratch folder; the optional lets DriveTypes
    // replace the mapping.
    void SetUp() override { m_drives.emplace("TAXBRIDGE_DRIVES", ("S=" + m_root).c_str()); }

    std::string Host(const std::string& name) const { return m_root + "/" + name; }

    testsupport::ScratchDir m_scratch;
    std::string m_root;
    std::string m_savedCwd;
    std::optional<ScopedEnv> m_drives;
};

TEST_F(Win32FilesTest, DriveTypes)
{
    // The old ScopedEnv is reset before the new one is created, so the restores happen in order.
    m_drives.reset();
    // Entries are separated by ";" and written as name=host path with an optional ":type"; they
    // include one UNC share, and "Q=" has an empty path.
    m_drives.emplace("TAXBRIDGE_DRIVES", ("F=" + m_root + ":fixed;R=" + m_root + ":removable;N=" + m_root +
                                          ":remote;O=" + m_root + ":optical;M=" + m_root + ":ramdisk;\\\\srv\\share=" +
                                          m_root + ";Q=")
                                             .c_str());
    const struct {
        const char* root;
        win32::UINT type;
    } cases[] = {
        {"F:\\", win32::DRIVE_FIXED},    {"f:\\", win32::DRIVE_FIXED},      {"F:", win32::DRIVE_FIXED},
        {"R:\\", win32::DRIVE_REMOVABLE}, {"N:\\", win32::DRIVE_REMOTE},    {"O:\\", win32::DRIVE_CDROM},
        {"M:\\", win32::DRIVE_RAMDISK},  {"Q:\\", win32::DRIVE_NO_ROOT_DIR}, {"F:\\sub\\", win32::DRIVE_NO_ROOT_DIR},
        {"\\\\srv\\share\\", win32::DRIVE_REMOTE}, {"\\\\SRV\\share", win32::DRIVE_REMOTE},
        {"\\\\srv\\none\\", win32::DRIVE_NO_ROOT_DIR}, {"", win32::DRIVE_NO_ROOT_DIR},
    };
    // Drive letters match in either case and the final backslash is optional; only a bare root
    // counts, so "F:\sub\" is no root; UNC server names match in either case; unknown shares and
    // the empty string give DRIVE_NO_ROOT_DIR.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(win32::GetDriveTypeA(c.root), c.type);
    }
    ASSERT_EQ(chdir(m_root.c_str()), 0);
    // A null root means the current directory's drive; m_root is mapped under several types here,
    // and the expected answer is DRIVE_FIXED.
    EXPECT_EQ(win32::GetDriveTypeA(nullptr), win32::DRIVE_FIXED) << "the current directory's drive";
}

// An unknown mode such as 1, a path that continues through a file, and a file named with a final
// backslash are all refused with -1.
TEST_F(Win32FilesTest, AccessModes)
{
    testsupport::WriteFile(Host("file.txt"), "x");
    const struct {
        const char* path;
        int mode;
        int result;
    } cases[] = {
        {"S:\\file.txt", win32::ACCESS_EXIST, 0},  {"S:\\file.txt", win32::ACCESS_READ, 0},
        {"S:\\file.txt", win32::ACCESS_WRITE, 0},  {"S:\\file.txt", win32::ACCESS_READ_WRITE, 0},
        {"S:\\", win32::ACCESS_READ_WRITE, 0},      {"S:\\missing.txt", win32::ACCESS_EXIST, -1},
        {"S:\\file.txt", 1, -1},                    {"Q:\\file.txt", win32::ACCESS_EXIST, -1},
        {"S:\\file.txt\\x", win32::ACCESS_EXIST, -1},  {"S:\\file.txt\\", win32::ACCESS_EXIST, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(win32::_access(c.path, c.mode), c.result);
    }
    // The superuser passes permission checks, so the read-only file is tested only for other
    // users.
    if (geteuid() != 0) {  // the superuser may write anything
        ASSERT_EQ(chmod(Host("file.txt").c_str(), 0444), 0);
        EXPECT_EQ(win32::_access("S:\\file.txt", win32::ACCESS_WRITE), -1);
        EXPECT_EQ(win32::_access("S:\\file.txt", win32::ACCESS_READ), 0);
    }
}

TEST_F(Win32FilesTest, AFolderAllowsEveryModeForAUserWhoCannotWriteIt)
{
    // The default drive Z: is "/", which an ordinary user cannot write to;
    // it must still count as an existing root for every mode.
    ASSERT_EQ(chmod(m_root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Host("readonly").c_str(), 0555), 0);
    testsupport::WriteFile(Host("readonly.txt"), "x");
    ASSERT_EQ(chmod(Host("readonly.txt").c_str(), 0444), 0);
    const struct {
        const char* name;
        const char* path;
        int mode;
        int result;
    } cases[] = {
        {"the root of Z: for reading and writing", "Z:\\", win32::ACCESS_READ_WRITE, 0},
        {"the root of Z: for writing", "Z:\\", win32::ACCESS_WRITE, 0},
        {"a read-only folder for writing", "S:\\readonly", win32::ACCESS_WRITE, 0},
        {"a read-only folder with a final backslash", "S:\\readonly\\", win32::ACCESS_READ_WRITE, 0},
        {"a read-only file still refuses writing", "S:\\readonly.txt", win32::ACCESS_WRITE, -1},
        {"a read-only file can be read", "S:\\readonly.txt", win32::ACCESS_READ, 0},
        {"a missing name in a read-only folder", "S:\\readonly\\missing", win32::ACCESS_EXIST, -1},
        {"an unknown mode on a folder", "S:\\readonly", 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The child maps success to 0 and failure to 1; 125 is reserved by RunUnprivileged for
        // privileges that could not be dropped.
        const int exitCode = testsupport::RunUnprivileged([&] { return win32::_access(c.path, c.mode) == 0 ? 0 : 1; });
        ASSERT_NE(exitCode, 125) << "cannot drop privileges";
        EXPECT_EQ(exitCode, c.result == 0 ? 0 : 1);
    }
}

TEST_F(Win32FilesTest, FoldersAndFiles)
{
    // The drive path is in code page 932, while the folder on the host is named in UTF-8.
    EXPECT_EQ(win32::CreateDirectoryA("S:\\新規", nullptr), win32::TRUE);
    EXPECT_TRUE(testsupport::FileExists(Host(U8(u8"新規")))) << "the host name is UTF-8";
    EXPECT_EQ(win32::CreateDirectoryA("S:\\新規", nullptr), win32::FALSE) << "exists already";
    EXPECT_EQ(win32::CreateDirectoryA("S:\\a\\b", nullptr), win32::FALSE) << "parent missing";
    EXPECT_EQ(win32::PathIsDirectoryA("S:\\新規"), win32::TRUE);
    EXPECT_EQ(win32::PathIsDirectoryA("S:\\新規\\"), win32::TRUE);
    EXPECT_EQ(win32::PathFileExistsA("S:\\新規"), win32::TRUE);

    testsupport::WriteFile(Host(U8(u8"新規/表.xml")), "x");
    EXPECT_EQ(win32::PathIsDirectoryA("S:\\新規\\表.xml"), win32::FALSE);
    EXPECT_EQ(win32::PathFileExistsA("S:\\新規\\表.xml"), win32::TRUE);
    // The order matters: the folder can only be removed once its file has been deleted, and
    // deleting the file a second time fails.
    EXPECT_EQ(win32::RemoveDirectoryA("S:\\新規"), win32::FALSE) << "not empty";
    EXPECT_EQ(win32::DeleteFileA("S:\\新規"), win32::FALSE) << "a folder is no file";
    EXPECT_EQ(win32::DeleteFileA("S:\\新規\\表.xml"), win32::TRUE);
    EXPECT_EQ(win32::PathFileExistsA("S:\\新規\\表.xml"), win32::FALSE);
    EXPECT_EQ(win32::DeleteFileA("S:\\新規\\表.xml"), win32::FALSE);
    EXPECT_EQ(win32::RemoveDirectoryA("S:\\新規"), win32::TRUE);
    EXPECT_EQ(win32::PathIsDirectoryA("S:\\新規"), win32::FALSE);

    EXPECT_EQ(win32::CreateDirectoryA("Q:\\x", nullptr), win32::FALSE) << "unmapped drive";
    EXPECT_EQ(win32::CreateDirectoryA("S:\\a*b", nullptr), win32::FALSE) << "forbidden character";
    EXPECT_EQ(win32::PathFileExistsA(nullptr), win32::FALSE);
}

TEST_F(Win32FilesTest, TempPathEndsWithABackslash)
{
    ASSERT_EQ(mkdir(Host("tmp").c_str(), 0700), 0);
    ScopedEnv tmp("TMPDIR", Host("tmp"));
    char buffer[win32::MAX_PATH + 1];
    // 7 is the length of "S:\tmp\" without its terminator.
    EXPECT_EQ(win32::GetTempPathA(sizeof buffer, buffer), 7u);
    EXPECT_STREQ(buffer, "S:\\tmp\\");

    char small[7] = "keep";
    // When the buffer is too small, the call returns 8, the length needed including the
    // terminator, and leaves the buffer untouched.
    EXPECT_EQ(win32::GetTempPathA(sizeof small, small), 8u) << "the size needed, terminator included";
    EXPECT_STREQ(small, "keep");

    ScopedEnv noTmp("TMPDIR", nullptr);
    EXPECT_GT(win32::GetTempPathA(sizeof buffer, buffer), 0u);
    // Without TMPDIR the path is /tmp, seen through the default drive Z:, which maps to "/".
    EXPECT_STREQ(buffer, "Z:\\tmp\\");
}

TEST_F(Win32FilesTest, CurrentDirectoryInWindowsForm)
{
    ASSERT_EQ(mkdir(Host("sub").c_str(), 0700), 0);
    char buffer[win32::MAX_PATH + 1];

    EXPECT_EQ(win32::SetCurrentDirectoryA("S:\\sub"), win32::TRUE);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), Host("sub"));
    // 6 is the length of "S:\sub"; an ordinary folder has no final backslash.
    EXPECT_EQ(win32::GetCurrentDirectoryA(sizeof buffer, buffer), 6u);
    EXPECT_STREQ(buffer, "S:\\sub");

    EXPECT_EQ(win32::SetCurrentDirectoryA(".."), win32::TRUE);
    win32::GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "S:\\") << "a root keeps its backslash";

    EXPECT_EQ(win32::SetCurrentDirectoryA("S:\\missing"), win32::FALSE);
    // "S:\" plus its terminator needs 4 bytes, so a 3-byte buffer gets the needed size back.
    EXPECT_EQ(win32::GetCurrentDirectoryA(3, buffer), 4u);
}

}  // namespace
