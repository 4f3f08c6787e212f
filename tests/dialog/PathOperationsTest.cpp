// Path operations on code page 932 Windows paths over the drive map.
#include <filesystem>

#include <gtest/gtest.h>

#include "dialog/PathOperations.h"
#include "tests/dialog/DialogTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using dialogtest::U8;

// 表 is 0x95 0x5C: its second byte is the code of the backslash.
const std::string kHyo = "表";
// A folder name of 100 kanji: 200 bytes in code page 932, 300 bytes on the
// host, longer than a host file name may be.
std::string LongKanjiName()
{
    std::string name;
    for (int i = 0; i < 100; ++i) {
        name += "漢";
    }
    return name;
}

class PathOperationsTest : public dialogtest::WindowsWorld {};

TEST_F(PathOperationsTest, CharacterCheck)
{
    struct Case {
        std::string path;
        int valid;
    };
    const Case cases[] = {
        {"C:\\out\\tax.xml", 1},
        {"C:\\out\\*.xml", 0},
        {"C:*tax.xml", 0},
        {"C:\\a\\\\b.xml", 0},
        {"C:\\a;b.xml", 0},
        {"C:\\a,b.xml", 0},
        {"C:\\a|b.xml", 0},
        {"C:\\a/b.xml", 0},
        {"C:\\a\\b:c.xml", 0},
        {"\\\\nas\\tax\\x.xml", 1},
        {"\\\\nas\\tax\\\\x.xml", 0},
        {"C:\\" + kHyo + "\\x.xml", 1},            // trail byte 0x5C before a backslash
        {"C:\\" + kHyo + kHyo + "\\x.xml", 1},
        {"C:\\ポ\\x.xml", 1},                        // trail byte 0x7C is no '|'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*cp932::ToUtf8(c.path));
        EXPECT_EQ(HasValidCharacters(c.path), c.valid);
    }
}

TEST_F(PathOperationsTest, DriveCheck)
{
    fs::remove(m_dir / "n");  // a remote drive whose folder is gone
    struct Case {
        const char* path;
        int valid;
    };
    const Case cases[] = {
        {"C:\\x.xml", 1},            // fixed
        {"c:\\x.xml", 1},
        {"E:\\x.xml", 1},            // removable
        {"N:\\x.xml", 0},            // remote, not reachable
        {"D:\\x.xml", 0},            // optical
        {"R:\\x.xml", 0},            // RAM disk
        {"Q:\\x.xml", 1},            // no root directory: passes, the folder test decides
        {"1:\\x.xml", 0},
        {"C:\\a\\\\x.xml", 0},
        {"\\\\nas\\tax\\x.xml", 1},
        {"\\\\NAS\\TAX\\sub\\x.xml", 1},
        {"\\\\nas\\tax", 0},          // ends after the share name
        {"\\\\nas\\gone\\x.xml", 0},  // share folder missing
        {"\\\\other\\tax\\x.xml", 0}, // share not mapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsValidDrive(c.path), c.valid);
    }
    EXPECT_EQ(CheckDriveLetter('c', win32::ACCESS_EXIST), 1);
    EXPECT_EQ(CheckDriveLetter('*', win32::ACCESS_EXIST), 0);
}

TEST_F(PathOperationsTest, TrailingBackslashAndFolderPart)
{
    std::string path;
    EXPECT_EQ(EnsureTrailingBackslash(path, kPathBufferSize), 0);
    path = "C:\\a\\";
    EXPECT_EQ(EnsureTrailingBackslash(path, kPathBufferSize), 1);
    EXPECT_EQ(path, "C:\\a\\");
    path = "C:\\" + kHyo;  // ends with the byte 0x5C of a double-byte character
    EXPECT_EQ(EnsureTrailingBackslash(path, kPathBufferSize), 1);
    EXPECT_EQ(path, "C:\\" + kHyo + "\\");
    path = "C:\\abc";
    EXPECT_EQ(EnsureTrailingBackslash(path, path.size() + 1), 0);  // no room for the backslash
    EXPECT_EQ(path, "C:\\abc");

    struct Case {
        std::string path;
        int ok;
        std::string folder;
    };
    const Case cases[] = {
        {"C:\\out\\tax.xml", 1, "C:\\out\\"},
        {"C:\\out\\", 1, "C:\\out\\"},
        {"C:\\" + kHyo + "\\tax.xml", 1, "C:\\" + kHyo + "\\"},
        {"C:\\a" + kHyo + "b.xml", 1, "C:\\"},
        {"\\\\nas\\tax\\sub\\x.xml", 1, "\\\\nas\\tax\\sub\\"},
        {"C:tax.xml", 1, "C:\\"},
        {"tax.xml", 0, "tax.xml"},
        {"C:\\" + std::string(300, 'a'), 0, "C:\\" + std::string(300, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*cp932::ToUtf8(c.path));
        std::string work = c.path;
        EXPECT_EQ(FolderPartOf(work), c.ok);
        EXPECT_EQ(work, c.folder);
    }
}

TEST_F(PathOperationsTest, FolderChainCreatesEveryLevel)
{
    EXPECT_EQ(CreateFolderChain("C:\\a\\" + kHyo + "\\c\\out.xml"), 1);
    EXPECT_TRUE(fs::is_directory(HostC(U8(u8"a/表/c"))));
    EXPECT_EQ(FolderExists("C:\\a\\" + kHyo + "\\c\\out.xml"), 1);
    EXPECT_EQ(CreateFolderChain("C:\\a\\"), 1);  // nothing to do
    EXPECT_EQ(CreateFolderChain("\\\\nas\\tax\\x\\y\\"), 1);
    EXPECT_TRUE(fs::is_directory(m_dir / "share/x/y"));
}

TEST_F(PathOperationsTest, FailedFolderChainRemovesWhatItMade)
{
    fs::create_directories(HostC("base"));
    EXPECT_EQ(CreateFolderChain("C:\\base\\new1\\new2\\" + LongKanjiName() + "\\"), 0);
    EXPECT_TRUE(fs::is_directory(HostC("base")));
    EXPECT_FALSE(fs::exists(HostC("base/new1")));

    // A drive that is not mapped has no folder to create.
    EXPECT_EQ(CreateFolderChain("Q:\\"), 0);
    EXPECT_EQ(CreateFolderChain("Q:\\new\\"), 0);
}

TEST_F(PathOperationsTest, RollbackStopsAtTheBaseAndAtForeignContent)
{
    fs::create_directories(HostC("Base/x/y"));
    // Only the levels below the base go, compared without regard to case.
    EXPECT_EQ(RemoveCreatedFolders("C:\\Base\\x\\y\\", "c:\\BASE\\"), 1);
    EXPECT_TRUE(fs::is_directory(HostC("Base")));
    EXPECT_FALSE(fs::exists(HostC("Base/x")));

    // A level that is not empty ends the rollback.
    fs::create_directories(HostC("Base/x/y"));
    testsupport::WriteFile(HostC("Base/x/keep.txt"), "keep");
    EXPECT_EQ(RemoveCreatedFolders("C:\\Base\\x\\y\\", "C:\\Base\\"), 0);
    EXPECT_FALSE(fs::exists(HostC("Base/x/y")));
    EXPECT_TRUE(fs::exists(HostC("Base/x/keep.txt")));

    // A base that is not above the failed folder removes nothing.
    fs::create_directories(HostC("other/z"));
    EXPECT_EQ(RemoveCreatedFolders("C:\\other\\z\\", "C:\\Base\\"), 0);
    EXPECT_EQ(RemoveCreatedFolders("C:\\other\\z\\", "E:\\other\\"), 0);
    EXPECT_TRUE(fs::is_directory(HostC("other/z")));
}

}  // namespace
