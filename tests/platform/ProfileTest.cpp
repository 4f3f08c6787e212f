// GetPrivateProfileStringA as the environment check relies on it.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "tests/support/TestSupport.h"

namespace {

// A null content marks a case in which no file is written.
constexpr const char* kMissing = nullptr;

struct ProfileCase {
    const char* name;
    const char* content;  // kMissing: no file
    const char* section;
    const char* key;
    // The buffer size passed to the call; the value written must fit in it together with its
    // terminator.
    win32::DWORD size;
    const char* expected;
};

TEST(PrivateProfile, ValuesAndDefaults)
{
    // Every case looks up with the default "1", so an expected "1" means the key was not found;
    // size counts the terminator, so 4 leaves room for three bytes, and a double-byte character
    // that would be split is dropped whole.
    const ProfileCase cases[] = {
        {"missing file gives the default", kMissing, "ProgramLevel", "SY26", 16, "1"},
        {"missing section gives the default", "[Other]\r\nSY26=2\r\n", "ProgramLevel", "SY26", 16, "1"},
        {"missing key gives the default", "[ProgramLevel]\r\nSY25=2\r\n", "ProgramLevel", "SY26", 16, "1"},
        {"empty value is empty, not the default", "[ProgramLevel]\r\nSY26=\r\n", "ProgramLevel", "SY26", 16, ""},
        {"leading zeros are kept", "[ProgramLevel]\r\nSY26=01\r\n", "ProgramLevel", "SY26", 16, "01"},
        {"names ignore case, blanks are trimmed", "[programlevel]\r\n  sy26 =\t2  \r\n", "ProgramLevel", "SY26", 16,
         "2"},
        {"blanks around the section name", "[ ProgramLevel ]\nSY26=3\n", "ProgramLevel", "SY26", 16, "3"},
        {"LF line ends", "[A]\nk=1\n[ProgramLevel]\nSY26=4", "ProgramLevel", "SY26", 16, "4"},
        {"double quotes are dropped", "[S]\nk=\"  a b  \"\n", "S", "k", 16, "  a b  "},
        {"single quotes are dropped", "[S]\nk='x'\n", "S", "k", 16, "x"},
        {"unmatched quote stays", "[S]\nk=\"abc\n", "S", "k", 16, "\"abc"},
        {"value with an equals sign", "[S]\nk=a=b\n", "S", "k", 16, "a=b"},
        {"the first of two keys counts", "[S]\nk=1\nk=2\n", "S", "k", 16, "1"},
        {"a key of another section is not found", "[S]\n[T]\nk=9\n", "S", "k", 16, "1"},
        {"comment lines are not keys", "[S]\n;k=5\n", "S", "k", 16, "1"},
        {"value cut to size - 1", "[S]\nk=12345\n", "S", "k", 4, "123"},
        {"cut at a character boundary", "[S]\nk=a表b\n", "S", "k", 4, "a表"},
        {"cut before a split character", "[S]\nk=a表b\n", "S", "k", 3, "a"},
        {"double-byte names match byte for byte", "[S]\nア=x\n", "S", "ア", 16, "x"},
        // 83 41 (ア) and 83 61 differ only by what would be letter case in a
        // second byte; they are different characters.
        {"second bytes are never case-folded", "[S]\n\x83\x61=x\n", "S", "\x83\x41", 16, "1"},
    };
    testsupport::ScratchDir dir;
    testsupport::ScopedEnv drives("TAXBRIDGE_DRIVES", nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string host = dir / "KestrelDef.ini";
        // The file is removed first, so a missing-file case does not read the previous case's
        // file.
        std::remove(host.c_str());
        if (c.content != kMissing) {
            testsupport::WriteFile(host, c.content);
        }
        // The buffer starts out holding other text, so each case shows that the call overwrites it
        // with a terminated result.
        char value[16] = "garbage";
        const win32::DWORD length = win32::GetPrivateProfileStringA(
            c.section, c.key, "1", value, c.size, testsupport::WindowsPath(host).c_str());
        EXPECT_STREQ(value, c.expected);
        // The return value is the length of the copied value, without its terminator.
        EXPECT_EQ(length, std::strlen(c.expected));
    }
}

// A text as a Unicode file with its byte order mark.
std::string Utf16File(std::u16string_view text, bool bigEndian)
{
    // Writes the mark, then each 16-bit unit high byte first when big-endian and low byte first
    // otherwise.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string Utf8File(std::u8string_view text)
{
    // The three-byte UTF-8 mark goes in front of the text's bytes, which are left unchanged.
    return "\xEF\xBB\xBF" + std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

TEST(PrivateProfile, UnicodeFilesAreReadByTheirByteOrderMark)
{
    // A file with a byte order mark is decoded by that mark and its values come back in code page
    // 932; a character with no form there becomes '?', an odd trailing byte of UTF-16 is ignored,
    // and a mark with nothing after it gives the default.
    const struct {
        const char* name;
        std::string content;
        const char* section;
        const char* key;
        const char* expected;  // code page 932
    } cases[] = {
        {"UTF-16LE", Utf16File(u"[ProgramLevel]\r\nSY26=2\r\n", false), "ProgramLevel", "SY26", "2"},
        {"UTF-16BE", Utf16File(u"[ProgramLevel]\r\nSY26=2\r\n", true), "ProgramLevel", "SY26", "2"},
        {"UTF-8", Utf8File(u8"[ProgramLevel]\r\nSY26=2\r\n"), "ProgramLevel", "SY26", "2"},
        {"UTF-16LE names and value in Japanese", Utf16File(u"[設定]\r\n表=消費税\r\n", false), "設定", "表",
         "消費税"},
        {"UTF-8 value in Japanese", Utf8File(u8"[S]\nk=ｶﾅ〜\n"), "S", "k", "\xB6\xC5\x81\x60"},
        {"a character without a Shift_JIS form is no other value", Utf16File(u"[S]\r\nk=2\U0001F600\r\n", false),
         "S", "k", "2?"},
        {"an odd last byte of UTF-16", Utf16File(u"[S]\r\nk=1\r\n", false) + "x", "S", "k", "1"},
        {"a byte order mark only", "\xFF\xFE", "S", "k", "default"},
        {"no mark: code page 932 as it is", "[S]\r\nk=\x95\x5C\r\n", "S", "k", "\x95\x5C"},
    };
    testsupport::ScratchDir dir;
    testsupport::ScopedEnv drives("TAXBRIDGE_DRIVES", nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string host = dir / "KestrelDef.ini";
        testsupport::WriteFile(host, c.content);
        // 32 bytes leave room for the longest expected value and its terminator.
        char value[32] = "garbage";
        const win32::DWORD length = win32::GetPrivateProfileStringA(c.section, c.key, "default", value, sizeof value,
                                                                    testsupport::WindowsPath(host).c_str());
        EXPECT_STREQ(value, c.expected);
        EXPECT_EQ(length, std::strlen(c.expected));
    }
}

TEST(PrivateProfile, RelativeNameIsLookedUpInTheCurrentDirectory)
{
    testsupport::ScratchDir dir;
    testsupport::WriteFile(dir / "KestrelDef.ini", "[ProgramLevel]\r\nSY26=2\r\n");
    // The working folder is saved so it can be restored; the restore comes before the checks on
    // the result.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    char value[16];
    // A file name with no folder part is looked up in the current working folder.
    const win32::DWORD length = win32::GetPrivateProfileStringA("ProgramLevel", "SY26", "1", value, sizeof value,
                                                                "KestrelDef.ini");
    EXPECT_EQ(chdir(saved), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_STREQ(value, "2");
}

TEST(PrivateProfile, DegenerateArguments)
{
    char value[4] = "abc";
    // A size of 0 returns 0 and leaves the buffer as it was.
    EXPECT_EQ(win32::GetPrivateProfileStringA("S", "k", "1", value, 0, "Z:\\nonexistent.ini"), 0u);
    EXPECT_STREQ(value, "abc") << "a size of 0 writes nothing";
    // A null default counts as empty, so the result is an empty string of length 0.
    EXPECT_EQ(win32::GetPrivateProfileStringA("S", "k", nullptr, value, sizeof value, "Z:\\nonexistent.ini"), 0u);
    EXPECT_STREQ(value, "");
    // "12  " loses its two trailing blanks, so 2 is returned.
    EXPECT_EQ(win32::GetPrivateProfileStringA("S", "k", "12  ", value, sizeof value, "Z:\\nonexistent.ini"), 2u);
    EXPECT_STREQ(value, "12") << "trailing blanks of the default are dropped";
}

}  // namespace
