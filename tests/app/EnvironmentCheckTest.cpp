// The filing application's installation level read from KestrelDef.ini.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/EnvironmentCheck.h"
#include "tests/support/TestSupport.h"

namespace {

// An ASCII text as a UTF-16LE file with its byte order mark.
std::string Utf16LeFile(std::string_view ascii)
{
    // Byte order mark FF FE, then each character followed by a zero byte, so 'S' becomes 53 00.
    // This only gives proper UTF-16LE for ASCII input.
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// A row: the text of KestrelDef.ini, or nullopt when no file should exist, and the value
// EnvironmentLevel must return.
struct LevelCase {
    const char* name;
    std::optional<std::string> file;
    int level;
};

// The results seen in this table: -1 for no file or an empty value, 0 when accepted or the default
// applies, 1 for a value of 0 or below or one that is not a number, and 2 for values of 2 and
// above.
const LevelCase kCases[] = {
    {"no definition file", std::nullopt, -1},
    {"file without the section uses the default", "[Other]\r\nSY26=5\r\n", 0},
    {"section without the key uses the default", "[ProgramLevel]\r\nSY27=5\r\n", 0},
    {"level 1 accepted", "[ProgramLevel]\r\nSY26=1\r\n", 0},
    {"leading zeros accepted", "[ProgramLevel]\r\nSY26=01\r\n", 0},
    {"empty value is not the default", "[ProgramLevel]\r\nSY26=\r\n", -1},
    {"zero: filing application too old", "[ProgramLevel]\r\nSY26=0\r\n", 1},
    {"negative: filing application too old", "[ProgramLevel]\r\nSY26=-1\r\n", 1},
    {"not a number counts as 0", "[ProgramLevel]\r\nSY26=abc\r\n", 1},
    {"2: component too old", "[ProgramLevel]\r\nSY26=2\r\n", 2},
    {"10: component too old", "[ProgramLevel]\r\nSY26=10\r\n", 2},
    // Unicode files with a byte order mark, as Windows' profile functions read them.
    {"UTF-16LE file, component too old", Utf16LeFile("[ProgramLevel]\r\nSY26=2\r\n"), 2},
    {"UTF-8 file with a mark, component too old", "\xEF\xBB\xBF[ProgramLevel]\r\nSY26=2\r\n", 2},
};

TEST(EnvironmentCheck, LevelFollowsTheDefinitionFile)
{
    // EnvironmentLevel finds KestrelDef.ini in the current folder. The test moves into each case's
    // folder and must return to this one each time, so that later tests run where they started.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    for (const LevelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so a file written for one case is never seen by the case after
        // it.
        testsupport::ScratchDir dir;
        if (c.file) {
            testsupport::WriteFile(dir / "KestrelDef.ini", *c.file);
        }
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        EXPECT_EQ(EnvironmentLevel(), c.level);
        // An ASSERT here: if the folder cannot be restored, the remaining cases would run in the
        // wrong place, so the test stops.
        ASSERT_EQ(chdir(previous), 0);
    }
}

}  // namespace
