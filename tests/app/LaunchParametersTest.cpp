// How the launch string from the accounting application is read.
#include <gtest/gtest.h>

#include "app/LaunchParameters.h"

namespace {

// Expected fields of one launch string. When a string is not launched, param is 1 in every row and
// the path is expected empty.
struct LaunchCase {
    const char* name;
    const char* launch;
    bool launched;
    std::int32_t window;
    std::uint32_t message;
    std::int16_t param;
    const char* path;
};

// The form is window,message,param,path. Everything after the third comma is the path, commas and
// blanks included. The numbers are read as atoi reads them, then narrowed: 65537 keeps its low 16
// bits and gives 1, and 65535 gives -1. Past 32 bits the value stops at the nearest limit, so
// -99999999999 becomes INT32_MIN, shown unsigned as 0x80000000, and -3 appears as 0xFFFFFFFD.
const LaunchCase kCases[] = {
    {"empty string is not launched", "", false, 0, 0, 1, ""},
    {"three commas and nothing after count as launched", "100,1024,7,", true, 100, 1024, 7, ""},
    {"missing third comma is not launched", "100,1024,7", false, 100, 1024, 1, ""},
    {"missing second comma is not launched", "100,1024", false, 100, 0, 1, ""},
    {"a path with commas arrives whole", "5,6,7,C:\\a,b\\c,d.xml", true, 5, 6, 7, "C:\\a,b\\c,d.xml"},
    {"65535 becomes -1", "5,6,65535,", true, 5, 6, -1, ""},
    {"beyond 16 bits keeps the low 16 bits", "5,6,65537,", true, 5, 6, 1, ""},
    {"beyond 32 bits reads as the nearest limit", "99999999999,-99999999999,5,", true, 2147483647, 0x80000000u, 5, ""},
    {"leading blanks and signs as atoi reads them", "  +12, -3 ,  -2x,p", true, 12, 0xFFFFFFFDu, -2, "p"},
    {"non-numeric fields read as 0", "abc,,x1,Z:\\out.xml", true, 0, 0, 0, "Z:\\out.xml"},
    {"the path keeps its blanks unchanged", "1,2,3, C:\\my folder\\r.xml ", true, 1, 2, 3, " C:\\my folder\\r.xml "},
};

TEST(LaunchParameters, ParsesTheFourFields)
{
    for (const LaunchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const LaunchParameters p = ParseLaunchString(c.launch);
        EXPECT_EQ(p.bLaunched, c.launched);
        EXPECT_EQ(p.nLauncherWnd, c.window);
        EXPECT_EQ(p.nNotifyMessage, c.message);
        EXPECT_EQ(p.nNotifyParam, c.param);
        // The path is compared only for launched strings; otherwise it must be empty, even when
        // the text had one.
        EXPECT_EQ(p.strOutputPath, c.launched ? std::string(c.path) : std::string());
    }
}

TEST(LaunchParameters, LongPathIsNeverCut)
{
    // The path is 409 characters: "Z:\", a folder of 400 letters, and "\r.xml". It must come back
    // whole.
    const std::string path = "Z:\\" + std::string(400, 'a') + "\\r.xml";
    const LaunchParameters p = ParseLaunchString("1,2,3," + path);
    EXPECT_TRUE(p.bLaunched);
    EXPECT_EQ(p.strOutputPath, path);
}

}  // namespace
