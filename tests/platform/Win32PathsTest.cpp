// The path splitters on code page 932 paths: a 5C second byte is never a
// separator, and no output buffer overflows.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/Win32.h"

namespace {

// The parts that _splitpath is expected to produce for one path; "" means an empty output.
struct SplitCase {
    const char* name;
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
};

TEST(SplitPath, PartsOfPaths)
{
    // The extension starts at the last dot after the last separator, so ".profile" is all
    // extension and "f.a.b" splits into "f.a" and ".b"; a network path keeps the server and share
    // in dir. 表 has a second byte equal to the backslash byte, which must not count as a
    // separator.
    const SplitCase cases[] = {
        {"full path", "C:\\dir\\file.xml", "C:", "\\dir\\", "file", ".xml"},
        {"folder named with a 5C second byte", "C:\\表\\x.txt", "C:", "\\表\\", "x", ".txt"},
        {"file named with a 5C second byte", "C:\\dir\\表", "C:", "\\dir\\", "表", ""},
        {"5C second byte right before the extension", "C:\\表.xml", "C:", "\\", "表", ".xml"},
        {"network path", "\\\\server\\share\\f.a.b", "", "\\\\server\\share\\", "f.a", ".b"},
        {"bare name", "file", "", "", "file", ""},
        {"drive-relative", "C:file.txt", "C:", "", "file", ".txt"},
        {"dot in a folder name only", "dir.d\\file", "", "dir.d\\", "file", ""},
        {"the C runtime also splits at slashes", "a/b.c", "", "a/", "b", ".c"},
        {"folder only", "C:\\dir\\", "C:", "\\dir\\", "", ""},
        {"leading dot is an extension", ".profile", "", "", "", ".profile"},
        {"empty", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char drive[win32::_MAX_DRIVE];
        char dir[win32::_MAX_DIR];
        char fname[win32::_MAX_FNAME];
        char ext[win32::_MAX_EXT];
        // Every output receives a terminated string, empty for a missing part.
        win32::_splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST(SplitPath, NullOutputsAreSkipped)
{
    char fname[win32::_MAX_FNAME];
    // Null outputs are skipped; only fname is written.
    win32::_splitpath("C:\\dir\\file.xml", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "file");
}

TEST(SplitPath, LongPartsAreCutAtACharacterBoundary)
{
    // Guard bytes after each buffer catch any write past its end.
    struct Guarded {
        char buffer[win32::_MAX_FNAME];
        char guard[8];
    } out;
    // The guard bytes directly follow the buffer inside the struct; any overrun would change their
    // 0x7F value.
    std::memset(out.guard, 0x7F, sizeof out.guard);

    const std::string ascii = "C:\\" + std::string(300, 'a') + ".xml";
    win32::_splitpath(ascii.c_str(), nullptr, nullptr, out.buffer, nullptr);
    // The 300-character name is cut to _MAX_FNAME - 1 bytes, leaving room for the terminator.
    EXPECT_EQ(std::strlen(out.buffer), win32::_MAX_FNAME - 1);

    // "ab" and 200 double-byte characters: 254 bytes fit, the 255th would
    // split a character.
    std::string name = "ab";
    // The name is "ab" plus 200 two-byte characters, 402 bytes in all; characters end at even
    // offsets, so the cut falls at 254 rather than 255.
    for (int i = 0; i < 200; ++i) {
        name += "表";
    }
    const std::string doubleByte = "C:\\" + name;
    win32::_splitpath(doubleByte.c_str(), nullptr, nullptr, out.buffer, nullptr);
    EXPECT_EQ(std::strlen(out.buffer), 254u);
    EXPECT_EQ(std::string(out.buffer), name.substr(0, 254));
    // Neither call wrote past the buffer.
    for (char g : out.guard) {
        EXPECT_EQ(g, 0x7F);
    }
}

// On success only the root is left: a drive root keeps its backslash, a share root has none. On
// failure the path is unchanged. 表 again tests that its second byte is no separator.
TEST(PathRoots, StripToRoot)
{
    const struct {
        const char* name;
        const char* path;
        win32::BOOL result;
        const char* after;
    } cases[] = {
        {"drive path", "C:\\a\\b", win32::TRUE, "C:\\"},
        {"drive root", "C:\\", win32::TRUE, "C:\\"},
        {"lower-case drive", "c:\\x", win32::TRUE, "c:\\"},
        {"network path", "\\\\server\\share\\dir\\f", win32::TRUE, "\\\\server\\share"},
        {"share root", "\\\\server\\share", win32::TRUE, "\\\\server\\share"},
        {"share named with a 5C second byte", "\\\\srv\\表\\dir", win32::TRUE, "\\\\srv\\表"},
        {"server named with a 5C second byte", "\\\\表\\share\\x", win32::TRUE, "\\\\表\\share"},
        {"server without share", "\\\\server", win32::FALSE, "\\\\server"},
        {"empty server", "\\\\\\share", win32::FALSE, "\\\\\\share"},
        {"drive without backslash", "C:", win32::FALSE, "C:"},
        {"forward slash is no separator", "C:/a", win32::FALSE, "C:/a"},
        {"relative", "dir\\file", win32::FALSE, "dir\\file"},
        {"rooted without drive", "\\dir", win32::FALSE, "\\dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is copied into a writable buffer because PathStripToRootA edits it in place.
        char path[win32::MAX_PATH + 1];
        std::strcpy(path, c.path);
        EXPECT_EQ(win32::PathStripToRootA(path), c.result);
        EXPECT_STREQ(path, c.after);
    }
    EXPECT_EQ(win32::PathStripToRootA(nullptr), win32::FALSE);
}

TEST(PathRoots, SkipRoot)
{
    const struct {
        const char* name;
        const char* path;
        const char* rest;  // nullptr: no root
    } cases[] = {
        {"drive path", "C:\\a\\b", "a\\b"},
        {"drive root", "C:\\", ""},
        {"network path", "\\\\srv\\share\\a\\b", "a\\b"},
        {"share named with a 5C second byte", "\\\\srv\\表\\a", "a"},
        {"share root without backslash", "\\\\srv\\share", ""},
        {"server without share", "\\\\srv", nullptr},
        {"relative", "a\\b", nullptr},
        {"drive-relative", "C:a", nullptr},
        {"rooted without drive", "\\a", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On success the result points into c.path just past the root and any backslash after it;
        // nullptr means the path has no drive or share root.
        const char* rest = win32::PathSkipRootA(c.path);
        if (c.rest == nullptr) {
            EXPECT_EQ(rest, nullptr);
        } else {
            ASSERT_NE(rest, nullptr);
            EXPECT_STREQ(rest, c.rest);
        }
    }
}

}  // namespace
