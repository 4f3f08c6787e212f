// The launch string under faults: output paths around the 259-byte limit,
// fields that are no numbers, signs and blanks, numbers beyond 32 bits, commas
// and blanks in the path, characters without a Shift_JIS form and strings of
// any length; through `mizunara launch` and as the raw command line. A path
// is used whole or refused with a message, never cut, and a launched run
// always posts its result.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::U8;

namespace {

// Expected message texts, looked up with run.Shown after each case.
const std::string kTooLong = U8(u8"起動パラメータの出力先が長すぎます。\n\nアプリケーションを終了します。");
const std::string kNoShiftJis =
    U8(u8"起動パラメータの出力先に、使用できない文字が含まれています。\n\nアプリケーションを終了します。");
const std::string kBadCharacters = U8(u8"データの出力先に不正な文字が含まれています。\n\nアプリケーションを終了します。");

// A prescribed path into the folder "lp" of the run, of exactly `bytes`
// bytes in Shift_JIS, ending with `ending` (UTF-8, `endingBytes` in Shift_JIS).
struct SizedPath {
    std::string windows;  // as passed (UTF-8)
    std::string host;
};

// The filler is bytes − folder.size() − endingBytes letters 'a'. folder.size() counts UTF-8 bytes,
// so the byte total is exact only when the folder is ASCII. For example, a 30-byte folder with
// bytes 259 and ".xml" gives 225 'a' plus ".xml". endingBytes counts Shift_JIS bytes, not the
// UTF-8 size of ending.
SizedPath PathOfLength(const ComponentRun& run, std::size_t bytes, const std::string& ending = ".xml",
                       std::size_t endingBytes = 4)
{
    const std::string folder = run.Windows("lp") + "\\";
    const std::string name = std::string(bytes - folder.size() - endingBytes, 'a') + ending;
    return {folder + name, run.Host("lp/" + name)};
}

struct Notify {
    std::string message;
    std::string wparam;
    std::string lparam;
};

// args and reportHost take the run because the paths depend on its folder; a null reportHost means
// the folder lp must stay empty.
struct LaunchCase {
    const char* name;
    std::function<std::vector<std::string>(const ComponentRun&)> args;
    bool viaLauncher;               // through `mizunara launch`, else the raw command line
    int result;
    std::string message;            // UTF-8, a message that must be shown; empty: none required
    std::optional<Notify> notify;   // the posted notification; nullopt: nothing posted
    std::function<std::string(const ComponentRun&)> reportHost;  // a report that must exist whole
};

// Only the first notify event counts; at() throws if the entry lacks a field.
std::optional<Notify> PostedNotification(const ComponentRun& run)
{
    for (const auto& entry : run.Transcript()) {
        if (entry.at("event") == "notify") {
            return Notify{entry.at("message"), entry.at("wparam"), entry.at("lparam")};
        }
    }
    return std::nullopt;
}

std::vector<LaunchCase> Cases()
{
    const auto output = [](std::size_t bytes) {
        return [bytes](const ComponentRun& r) {
            return std::vector<std::string>{"--output", PathOfLength(r, bytes).windows};
        };
    };
    const auto written = [](std::size_t bytes) {
        return [bytes](const ComponentRun& r) { return PathOfLength(r, bytes).host; };
    };
    const auto rawOutput = [](std::size_t bytes) {
        return [bytes](const ComponentRun& r) {
            return std::vector<std::string>{"1,2,3," + PathOfLength(r, bytes).windows};
        };
    };
    const auto raw = [](std::string fields, std::string path) {
        return [fields, path](const ComponentRun& r) {
            return std::vector<std::string>{fields + (path.empty() ? "" : r.Windows("lp") + "\\" + path)};
        };
    };
    const auto inFolder = [](std::string name) {
        return [name](const ComponentRun& r) { return r.Host("lp/" + name); };
    };
    // These differ only in lparam. For launcher cases only lparam is compared against the
    // transcript, while the message number is checked in the launcher's output as "message=32769
    // ".
    const Notify completed{"32769", "1", "0"};
    const Notify failed{"32769", "1", "2"};
    return {
        {"a path of 250 bytes", output(250), true, 0, kCompleted, completed, written(250)},
        {"a path of 258 bytes", output(258), true, 0, kCompleted, completed, written(258)},
        {"a path of 259 bytes", output(259), true, 0, kCompleted, completed, written(259)},
        {"a path of 260 bytes", output(260), true, 2, kTooLong, failed, nullptr},
        {"a path of 261 bytes", output(261), true, 2, kTooLong, failed, nullptr},
        {"a path of 4,000 bytes", output(4000), true, 2, kTooLong, failed, nullptr},
        {"a raw launch string with a path of 259 bytes", rawOutput(259), false, 0, kCompleted, Notify{"2", "3", "0"},
         written(259)},
        {"a raw launch string with a path of 260 bytes", rawOutput(260), false, 2, kTooLong, Notify{"2", "3", "2"},
         nullptr},
        {"259 bytes ending in a double-byte character",
         [](const ComponentRun& r) {
             // The ending is 6 Shift_JIS bytes (one double-byte character plus ".xml"), keeping
             // the total at exactly 259.
             return std::vector<std::string>{"--output", PathOfLength(r, 259, U8(u8"表.xml"), 6).windows};
         },
         true, 0, kCompleted, completed, [](const ComponentRun& r) { return PathOfLength(r, 259, U8(u8"表.xml"), 6).host; }},
        {"260 bytes with a double-byte character across byte 259",
         [](const ComponentRun& r) {
             // The 8-byte ending brings the total to 260, one past the largest path accepted.
             return std::vector<std::string>{"--output", PathOfLength(r, 260, U8(u8"表表.xml"), 8).windows};
         },
         true, 2, kTooLong, failed, nullptr},
        {"letters as message and function", [](const ComponentRun& r) {
             // Letters in the number options come out as 0 in the notification, as the expected
             // Notify shows.
             return std::vector<std::string>{"--message", "abc", "--function", "xyz", "--output",
                                             PathOfLength(r, 100).windows};
         },
         true, 0, kCompleted, Notify{"0", "0", "0"}, written(100)},
        {"letters in every number field", raw("abc,def,ghi,", "letters.xml"), false, 0, kCompleted,
         Notify{"0", "0", "0"}, inFolder("letters.xml")},
        {"signs and blanks around the numbers", raw(" -12 , +34 ,  -2 ,", "signs.xml"), false, 0, kCompleted,
         Notify{"34", "-2", "0"}, inFolder("signs.xml")},
        {"numbers beyond 32 bits", raw("99999999999999999999,99999999999,99999999999,", "big.xml"), false, 0, kCompleted,
         Notify{"2147483647", "-1", "0"}, inFolder("big.xml")},
        {"a path with blanks, over two arguments",
         [](const ComponentRun& r) {
             // The path is split over two arguments; the expected file name shows they are joined
             // with one blank.
             return std::vector<std::string>{"1,2,3," + r.Windows("lp") + "\\with", "blank.xml"};
         },
         false, 0, kCompleted, Notify{"2", "3", "0"}, inFolder("with blank.xml")},
        {"commas in the path", raw("1,2,3,", "a,b,c.xml"), false, 2, kBadCharacters, Notify{"2", "3", "2"}, nullptr},
        {"a character without a Shift_JIS form in the path", raw("1,2,3,", U8(u8"\U0001F600.xml")), false, 2,
         kNoShiftJis, Notify{"2", "3", "2"}, nullptr},
        {"a launch string of 100,000 bytes", raw("1,2,3,", std::string(100000, 'x')), false, 2, kTooLong,
         Notify{"2", "3", "2"}, nullptr},
        {"only three commas", raw(",,,", ""), false, 1, "", Notify{"0", "0", "1"}, nullptr},
        {"two commas: not launched", raw("1,2,3", ""), false, 1, "", std::nullopt, nullptr},
        {"no launch string", [](const ComponentRun&) { return std::vector<std::string>{}; }, false, 1, "",
         std::nullopt, nullptr},
    };
}

// Each case gets a fresh ComponentRun and an empty folder lp, so files from one case cannot
// satisfy the next.
TEST(LaunchFaults, APathIsUsedWholeOrRefusedAndTheResultIsPosted)
{
    for (const LaunchCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        mkdir(run.Host("lp").c_str(), 0755);
        run.SetAnswers("key F12\n");
        const std::vector<std::string> args = c.args(run);
        const auto result = c.viaLauncher ? LaunchComponent(run, "TaxBridgeStd", args) : RunComponent(run, "TaxBridgeStd", args);
        EXPECT_EQ(result.exitCode, c.result) << result.output.substr(0, 2000);
        if (c.viaLauncher) {
            // The launcher prints the component's exit code as "result: N" on a line of its own.
            EXPECT_TRUE(Contains(result.output, "result: " + std::to_string(c.result) + "\n"))
                << result.output.substr(0, 2000);
        }
        if (!c.message.empty()) {
            EXPECT_TRUE(run.Shown(c.message)) << testing::PrintToString(run.MessageTexts());
        }
        const std::optional<Notify> notify = PostedNotification(run);
        // An ASSERT failure leaves the whole test, so the cases after it are not run.
        ASSERT_EQ(notify.has_value(), c.notify.has_value());
        // Message and wparam are compared only for raw command-line runs; for launcher runs the
        // message is checked in the launcher's output below.
        if (notify && !c.viaLauncher) {
            EXPECT_EQ(notify->message, c.notify->message);
            EXPECT_EQ(notify->wparam, c.notify->wparam);
        }
        if (notify) {
            EXPECT_EQ(notify->lparam, c.notify->lparam);
        }
        if (c.viaLauncher && c.notify) {
            EXPECT_TRUE(Contains(result.output, "message=" + c.notify->message + " ")) << result.output;
        }
        // Only the one file the launcher asked for, whole, or nothing at all.
        std::vector<std::string> files;
        // Every entry in lp is listed, leftovers included; at most one is expected, so the
        // unspecified order does not matter.
        for (const auto& entry : std::filesystem::directory_iterator(run.Host("lp"))) {
            files.push_back(entry.path().string());
        }
        if (c.reportHost) {
            // Compares path strings, so this holds only while run.Host("lp/" + name) equals
            // run.Host("lp") joined with the name by a slash.
            EXPECT_EQ(files, std::vector<std::string>{c.reportHost(run)});
            EXPECT_TRUE(LooksComplete(c.reportHost(run)));
        } else {
            EXPECT_TRUE(files.empty()) << testing::PrintToString(files);
        }
    }
}

}  // namespace
