// The drive map: parsing TAXBRIDGE_DRIVES and mapping paths both ways.
#include <gtest/gtest.h>

#include "platform/DriveMap.h"
#include "tests/support/TestSupport.h"

using platform::DriveMap;
using testsupport::ScopedEnv;
using testsupport::U8;

namespace {

// Each test starts with HOME at /home/tester and TAXBRIDGE_DRIVES absent, so DriveMap::Current
// builds only the default map unless a test sets the variable itself; the test that reads the
// variable anew relies on a ScopedEnv undoing its setting when it goes out of scope.
class DriveMapTest : public ::testing::Test {
protected:
    ScopedEnv m_home{"HOME", "/home/tester"};
    // A null value stands for an absent variable, as the test without HOME also relies on.
    ScopedEnv m_drives{"TAXBRIDGE_DRIVES", nullptr};
};

TEST_F(DriveMapTest, DefaultHasZOnRootAndCOnHome)
{
    // The default map has exactly two drives, C on HOME and Z on the host root, and FindDrive
    // takes a letter in either case, as the lookup of 'c' shows.
    const DriveMap map = DriveMap::Current();
    ASSERT_EQ(map.Drives().size(), 2u);
    EXPECT_EQ(map.FindDrive('c')->hostRoot, "/home/tester");
    EXPECT_EQ(map.FindDrive('Z')->hostRoot, "/");
    EXPECT_EQ(map.DriveType('C'), win32::DRIVE_FIXED);
    EXPECT_EQ(map.DriveType('Z'), win32::DRIVE_FIXED);
    EXPECT_EQ(map.DriveType('D'), win32::DRIVE_NO_ROOT_DIR);

    EXPECT_EQ(map.ToWindows("/home/tester/out/tax.xml"), "C:\\out\\tax.xml");
    EXPECT_EQ(map.ToWindows("/home/tester"), "C:\\");
    // /home/testerx begins with the bytes of /home/tester but not with its whole last name, so the
    // path falls to Z.
    EXPECT_EQ(map.ToWindows("/home/testerx/a"), "Z:\\home\\testerx\\a") << "a root matches whole names only";
    EXPECT_EQ(map.ToWindows("/etc/hosts"), "Z:\\etc\\hosts");
    EXPECT_EQ(map.ToWindows("/"), "Z:\\");
    EXPECT_EQ(map.ToWindows("relative"), std::nullopt);
}

// With HOME absent the default map has no C drive at all, rather than a C on some other folder.
TEST_F(DriveMapTest, WithoutHomeThereIsNoC)
{
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(DriveMap::Current().FindDrive('C'), nullptr);
}

TEST_F(DriveMapTest, EntriesChangeTheDefaultMap)
{
    std::vector<std::string> errors;
    // Entries are split at ';' with blanks around them allowed, and each is LETTER=folder with an
    // optional :type, or \\server\share=folder; the trailing slash of E is dropped, the colon of Y
    // stays in its folder because no type follows it, and the empty folder of Z removes the
    // default letter.
    const DriveMap map = DriveMap::Parse(
        "C=/srv/c:fixed; D=/media/cd:optical;E=/mnt/usb/:removable;N=/net:remote;R=/dev/shm:ramdisk;"
        "\\\\nas\\tax=/srv/tax;Y=/srv/with:colon;Z=",
        &errors);
    EXPECT_TRUE(errors.empty());
    const struct {
        char letter;
        const char* root;
        win32::UINT type;
    } drives[] = {
        {'C', "/srv/c", win32::DRIVE_FIXED},      {'D', "/media/cd", win32::DRIVE_CDROM},
        {'E', "/mnt/usb", win32::DRIVE_REMOVABLE}, {'N', "/net", win32::DRIVE_REMOTE},
        {'R', "/dev/shm", win32::DRIVE_RAMDISK},  {'Y', "/srv/with:colon", win32::DRIVE_FIXED},
    };
    for (const auto& d : drives) {
        SCOPED_TRACE(d.letter);
        ASSERT_NE(map.FindDrive(d.letter), nullptr);
        EXPECT_EQ(map.FindDrive(d.letter)->hostRoot, d.root);
        EXPECT_EQ(map.DriveType(d.letter), d.type);
    }
    EXPECT_EQ(map.FindDrive('Z'), nullptr) << "an empty folder removes the letter";
    // Shares are found whatever the case of the server and share names.
    ASSERT_NE(map.FindShare("NAS", "Tax"), nullptr);
    EXPECT_EQ(map.FindShare("nas", "tax")->hostRoot, "/srv/tax");
}

TEST_F(DriveMapTest, MalformedEntriesAreSkippedAndNamed)
{
    std::vector<std::string> errors;
    // Four entries fail: a digit as the letter, a relative folder, text without '=', and a share
    // without its share name; no share survives.
    const DriveMap map = DriveMap::Parse("1=/x;Q=relative;nonsense;\\\\nas=/x;D=/media/cd:optical", &errors);
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(map.DriveType('D'), win32::DRIVE_CDROM) << "good entries still count";
    EXPECT_EQ(map.DriveType('Q'), win32::DRIVE_NO_ROOT_DIR);
    EXPECT_TRUE(map.Shares().empty());
}

TEST_F(DriveMapTest, CurrentReadsTheVariableAnew)
{
    {
        ScopedEnv drives("TAXBRIDGE_DRIVES", "D=/media/cd:optical");
        EXPECT_EQ(DriveMap::Current().DriveType('D'), win32::DRIVE_CDROM);
    }
    // Once the inner ScopedEnv is gone the variable is absent again, so Current falls back to the
    // default map and D is unmapped.
    EXPECT_EQ(DriveMap::Current().DriveType('D'), win32::DRIVE_NO_ROOT_DIR);
}

TEST_F(DriveMapTest, WindowsPathsToHost)
{
    // Z is not listed yet still maps to /, so entries add to the default map rather than replace
    // it; C:\work\sub is the base for every relative form below, e.g. ..\a.xml goes up from sub to
    // /srv/c/work/a.xml.
    const DriveMap map = DriveMap::Parse("C=/srv/c;D=/media/cd:optical;\\\\nas\\tax=/srv/tax");
    const std::string current = "C:\\work\\sub";
    const struct {
        const char* name;
        const char* windows;
        std::optional<std::string> host;
    } cases[] = {
        {"absolute", "C:\\a\\b.xml", "/srv/c/a/b.xml"},
        {"lower-case drive letter", "c:\\a", "/srv/c/a"},
        {"drive root", "C:\\", "/srv/c"},
        {"root drive maps to /", "Z:\\tmp\\x", "/tmp/x"},
        {"doubled backslashes collapse", "C:\\a\\\\b", "/srv/c/a/b"},
        {"a final backslash asks for a folder", "C:\\a\\", "/srv/c/a/"},
        {"relative to the current directory", "a.xml", "/srv/c/work/sub/a.xml"},
        {"drive-relative on the current drive", "C:a.xml", "/srv/c/work/sub/a.xml"},
        {"drive-relative on another drive", "D:a.xml", "/media/cd/a.xml"},
        {"rooted on the current drive", "\\a.xml", "/srv/c/a.xml"},
        {"dot-dot goes up", "..\\a.xml", "/srv/c/work/a.xml"},
        {"dot-dot never climbs above the root", "C:\\..\\..\\etc\\passwd", "/srv/c/etc/passwd"},
        {"share", "\\\\nas\\tax\\2019\\r.xml", "/srv/tax/2019/r.xml"},
        {"share names ignore case", "\\\\NAS\\TAX\\r.xml", "/srv/tax/r.xml"},
        {"share root", "\\\\nas\\tax", "/srv/tax"},
        {"double-byte names", "C:\\表\\申告.xml", U8(u8"/srv/c/表/申告.xml")},
        {"unmapped letter", "Q:\\x", std::nullopt},
        {"unmapped share", "\\\\nas\\other\\x", std::nullopt},
        {"share without its name", "\\\\nas", std::nullopt},
        {"device namespace", "\\\\?\\C:\\x", std::nullopt},
        {"a slash never separates", "C:\\a/../../etc", std::nullopt},
        {"forbidden character", "C:\\*.xml", std::nullopt},
        {"colon inside a name", "C:\\a:b", std::nullopt},
        {"bytes that are no Shift_JIS", "C:\\\x82", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // The drive-relative form on D has no current directory there and resolves from D's root,
    // while leading dot-dots stop at the drive root instead of leaving /srv/c.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.ToHost(c.windows, current), c.host);
    }
}

TEST_F(DriveMapTest, RelativePathsNeedAMappedCurrentDirectory)
{
    const DriveMap map = DriveMap::Parse("C=/srv/c");
    EXPECT_EQ(map.ToHost("a.xml", ""), std::nullopt);
    // A rooted path takes its drive from the current directory, and a current directory on an
    // unmapped share leaves nothing to resolve against.
    EXPECT_EQ(map.ToHost("\\a.xml", "\\\\nas\\tax\\x"), std::nullopt) << "the share is not mapped";
    EXPECT_EQ(map.ToHost("C:\\a.xml", ""), "/srv/c/a.xml");
    EXPECT_EQ(map.ToHost("D:a.xml", "C:\\x"), std::nullopt);
}

TEST_F(DriveMapTest, HostPathsToWindowsTakeTheMostSpecificRoot)
{
    // F and G share one root: the longest matching root wins, equal roots give the earlier letter
    // F, and drive T beats the share on /srv/tax.
    const DriveMap map = DriveMap::Parse("C=/srv/c;F=/srv/c/deep;G=/srv/c/deep;\\\\nas\\tax=/srv/tax;T=/srv/tax");
    const struct {
        const char* name;
        std::string host;
        std::optional<std::string> windows;
    } cases[] = {
        {"longest root wins", "/srv/c/deep/x.xml", "F:\\x.xml"},
        {"equal roots: the first letter", "/srv/c/deep", "F:\\"},
        {"shorter root", "/srv/c/other", "C:\\other"},
        {"a drive before a share of the same root", "/srv/tax/r.xml", "T:\\r.xml"},
        {"dot and dot-dot resolved", "/srv/c/./a/../b", "C:\\b"},
        {"double-byte names", U8(u8"/srv/c/表"), "C:\\表"},
        {"a backslash in a host name has no Windows form", "/srv/c/a\\b", std::nullopt},
        {"a name without Shift_JIS form", U8(u8"/srv/c/😀"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.ToWindows(c.host), c.windows);
    }
    const DriveMap shareOnly = DriveMap::Parse("\\\\nas\\tax=/srv/tax");
    EXPECT_EQ(shareOnly.ToWindows("/srv/tax/r.xml"), "\\\\nas\\tax\\r.xml");
    // With only a share mapped, the share root itself comes back with a trailing backslash.
    EXPECT_EQ(shareOnly.ToWindows("/srv/tax"), "\\\\nas\\tax\\");
}

TEST_F(DriveMapTest, RoundTrip)
{
    // Z is removed, so /srv/tax/x can only come back through the share; each path must survive
    // ToWindows and then ToHost with no current directory, half-width katakana included.
    const DriveMap map = DriveMap::Parse("C=/srv/c;\\\\nas\\tax=/srv/tax;Z=");
    for (const std::string& host : std::vector<std::string>{"/srv/c", "/srv/c/a/b.xml", "/srv/tax/x", U8(u8"/srv/c/表/ｶﾅ")}) {
        SCOPED_TRACE(host);
        const auto windows = map.ToWindows(host);
        ASSERT_TRUE(windows.has_value());
        EXPECT_EQ(map.ToHost(*windows, ""), host);
    }
}

}  // namespace
