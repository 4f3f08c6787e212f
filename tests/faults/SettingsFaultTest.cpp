// The settings file that all users share, under faults: a folder that is
// missing or cannot be made, a file that cannot be used, files and lines far
// beyond the original sizes, bytes that are no Shift_JIS, and several runs
// writing at once. The run always completes; every line of another key
// survives byte for byte, and the run's own key has exactly one line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::ReadFile;
using testsupport::U8;
using testsupport::WriteFile;

namespace {

const std::string kOwnKey = "USR01/1/1:";

// The lines of other keys, in order, each ending with its line feed.
std::string OtherLines(const std::string& content, const std::string& ownKey)
{
    // Keeps every line that does not begin with ownKey, in order, and gives an unterminated last
    // line a line feed so that the result can be compared with a file the run wrote; e.g.
    // "A/1/1:x\nUSR01/1/1:y\nB/1/1:z" with own key "USR01/1/1:" gives "A/1/1:x\nB/1/1:z\n".
    std::string kept;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        end = end == std::string::npos ? content.size() : end + 1;
        std::string line = content.substr(pos, end - pos);
        if (line.compare(0, ownKey.size(), ownKey) != 0) {
            // line is never empty here, since pos < size and end > pos, so back() always has a
            // character.
            if (line.back() != '\n') {
                line += '\n';
            }
            kept += line;
        }
        pos = end;
    }
    return kept;
}

// Counts the lines that begin with key, e.g. 2 for
// "USR01/1/1:a\nXUSR01/1/1:b\nUSR01/1/1:c\nUSR01/1/10:d\n": the X line and the "1/10:" line do not
// match at the line start.
std::size_t CountLinesWithKey(const std::string& content, const std::string& key)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < content.size()) {
        if (content.compare(pos, key.size(), key) == 0) {
            ++count;
        }
        // Jumps to the next line start; the last line needs no line feed to be checked.
        pos = content.find('\n', pos);
        pos = pos == std::string::npos ? content.size() : pos + 1;
    }
    return count;
}

// Lines of other users that fill a file well beyond 32,768 bytes.
std::string ManyLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i) {
        // The keys are "USER<i>/1/<i>:", which never start with "USR0", so they never collide with
        // the writers' own keys; two calls repeat the same keys, and both copies must survive.
        lines += "USER" + std::to_string(i) + "/1/" + std::to_string(i) + ":0/4/3/C:\\out\\user" + std::to_string(i) +
                 "\\tax-report.xml\n";
    }
    return lines;
}

// Written: the run's own line must appear in the file in c.folder; Refused: a file that was there
// before must keep its kind, and a regular one its bytes.
enum class Kind { Written, Refused };

struct SettingsCase {
    const char* name;
    // Written below "settings" before setUp runs, so setUp can still change it.
    std::string existing;  // the settings file before the run ("" and no file when empty)
    std::function<void(ComponentRun&)> setUp;
    Kind kind;
    std::string userId = "USR01";
    // Used only for Written cases, to find the file the run wrote.
    std::string folder = "settings";  // where the file is, below the scratch folder
    std::string message = "";         // UTF-8: a warning the user must see; empty: none
};

const std::string kLinkedSettings =
    U8(u8"設定ファイルがシンボリックリンクのため、今回の集計条件は保存されません。\n\n設定ファイルを通常のファイルにしてください。");
const std::string kColonUser = U8(u8"ユーザーIDに「:」が含まれているため、今回の集計条件は保存されません。\n\n"
                                  u8"次回は、集計期間などの集計条件を指定しなおしてください。");

std::vector<SettingsCase> Cases()
{
    // longKey is 205 bytes and longValue is 3006 bytes, over the 50 and 511 of the case name.
    const std::string longKey = std::string(200, 'K') + "/1/1:";
    const std::string longValue = "0/4/3/" + std::string(3000, 'v');
    // The length-taking constructor keeps the NUL byte, which a plain literal would end at; the
    // last line has no line feed, so OtherLines adds one and the run must write one too.
    const std::string badBytes = std::string("A/1/1:0/4/3/\x81\n") +            // a lead byte before the line end
                                 "B/1/1:0/4/3/\xFF\xFE\xFD\x80\xA0\n" +            // bytes that are no character
                                 std::string("C/1/1:0/4/3/x\0y\n", 16) +           // a NUL byte
                                 "D/1/1:0/4/3/cr\r\n" +                            // a carriage return
                                 "\x95\x5C\x83\x5C/1/1:0/4/3/\x8F\x5C\x94\x5C\n" +  // trail bytes 5C
                                 "USR01/1/1:0/4/3/old\n" +
                                 "E/1/1:0/4/3/\x82";                               // a lead byte at the end
    return {
        {"a missing folder two levels deep is made", "",
         [](ComponentRun& r) { r.SetEngineSetting("settings_folder", r.Windows("settings\\deep\\er") + "\\"); },
         Kind::Written, "USR01", "settings/deep/er"},
        {"a file stands where the folder should be", "",
         [](ComponentRun& r) {
             // A regular file named "blocked" means that the folder "blocked/settings" cannot be
             // made.
             WriteFile(r.Host("blocked"), "not a folder");
             r.SetEngineSetting("settings_folder", r.Windows("blocked\\settings") + "\\");
         },
         Kind::Refused},
        {"a folder that takes no file, even from root", "",
         [](ComponentRun& r) { r.SetEngineSetting("settings_folder", "Z:\\proc\\"); }, Kind::Refused},
        {"the settings file is a folder", "",
         [](ComponentRun& r) {
             // A folder stands at the settings file's name, with a file inside; for Refused only
             // its kind is compared afterwards.
             std::filesystem::create_directories(r.SettingsFile("TaxBridgeStd"));
             WriteFile(r.SettingsFile("TaxBridgeStd") + "/inside", "kept");
         },
         Kind::Refused},
        {"the settings file is a link to a full device", "",
         [](ComponentRun& r) {
             mkdir(r.Host("settings").c_str(), 0755);
             // lstat records the link itself, so afterwards the check is that the link is still a
             // link, not what /dev/full holds.
             ASSERT_EQ(symlink("/dev/full", r.SettingsFile("TaxBridgeStd").c_str()), 0);
         },
         Kind::Refused, "USR01", "settings", kLinkedSettings},
        {"the settings file is a link to an endless device", "",
         [](ComponentRun& r) {
             mkdir(r.Host("settings").c_str(), 0755);
             ASSERT_EQ(symlink("/dev/zero", r.SettingsFile("TaxBridgeStd").c_str()), 0);
         },
         Kind::Refused, "USR01", "settings", kLinkedSettings},
        {"the settings file is a link to the user's ledger", "",
         [](ComponentRun& r) {
             mkdir(r.Host("settings").c_str(), 0755);
             ASSERT_EQ(symlink(r.Ledger().c_str(), r.SettingsFile("TaxBridgeStd").c_str()), 0);
         },
         Kind::Refused, "USR01", "settings", kLinkedSettings},
        {"a user id with a colon next to the user it could shadow", "A/1/1:0/4/3/C:\\user-a.xml\n",
         [](ComponentRun& r) {
             // This user's key "A/1/1:x/1/1:" begins with "A/1/1:", the key of the existing line,
             // so a line written for it would read as user A's line; the existing file must stay
             // byte for byte.
             r.Sql("INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('A/1/1:x', 1, 1);");
         },
         Kind::Refused, "A/1/1:x", "settings", kColonUser},
        {"the settings file is a named pipe", "",
         [](ComponentRun& r) {
             mkdir(r.Host("settings").c_str(), 0755);
             // The run must still complete with 0 and leave a pipe at this name.
             ASSERT_EQ(mkfifo(r.SettingsFile("TaxBridgeStd").c_str(), 0644), 0);
         },
         Kind::Refused},
        {"the lock file cannot be made", "OTHER/1/1:0/4/3/C:\\o.xml\n",
         [](ComponentRun& r) { std::filesystem::create_directories(r.SettingsFile("TaxBridgeStd") + ".lock"); },
         Kind::Refused},
        {"a file of more than 32,768 bytes", ManyLines(300) + "USR01/1/1:0/4/3/C:\\old.xml\n" + ManyLines(300),
         nullptr, Kind::Written},
        {"keys over 50 bytes and values over 511 bytes",
         longKey + longValue + "\n" + "USR01/1/1:0/4/3/" + std::string(600, 'p') + "\n" + "X" + longKey + "0/1/2/\n",
         nullptr, Kind::Written},
        {"bytes that are no Shift_JIS in other lines", badBytes, nullptr, Kind::Written},
        {"the own key twice and as the end of another key",
         "USR01/1/1:0/4/3/first\nXUSR01/1/1:0/4/3/other\nUSR01/1/1:0/4/3/second\nUSR01/1/10:0/4/3/near\n", nullptr,
         Kind::Written},
        {"an own user id of 64 bytes makes a key over 50 bytes", "OTHER/1/1:0/4/3/C:\\o.xml\n",
         [](ComponentRun& r) {
             // The own key is 64 + 5 = 69 bytes, over 50; the case is still Written.
             r.Sql("INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('" + std::string(64, 'U') +
                   "', 1, 1);");
         },
         Kind::Written, std::string(64, 'U')},
    };
}

TEST(SettingsFaults, TheRunCompletesAndNoOtherLineIsLost)
{
    for (const SettingsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        const std::string file = run.SettingsFile("TaxBridgeStd");
        // An empty existing means that neither the folder nor the file is made here; setUp may
        // make them.
        if (!c.existing.empty()) {
            mkdir(run.Host("settings").c_str(), 0755);
            WriteFile(file, c.existing);
        }
        if (c.setUp) {
            c.setUp(run);
        }
        // Taken after setUp and with lstat, so links, pipes and folders planted by setUp are
        // recorded as they are.
        struct stat before {};
        const bool existedBefore = lstat(file.c_str(), &before) == 0;
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        RunOptions options;
        // Chooses the user whose key the run writes; it must match c.userId for ownKey below.
        options.env = {{"LEDGER_USER", c.userId}};
        const auto result = RunComponent(run, "TaxBridgeStd", {}, options);
        // Every case, Refused ones too, must complete with 0 and show the completion message.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(run.Shown(kCompleted)) << testing::PrintToString(run.MessageTexts());
        if (!c.message.empty()) {
            EXPECT_TRUE(run.Shown(c.message)) << testing::PrintToString(run.MessageTexts());
        }

        const std::string ownKey = c.userId + "/1/1:";
        if (c.kind == Kind::Written) {
            const std::string settings = ReadFile(run.Host(c.folder + "/TaxBridgeStd.env"));
            // The other lines must lead, in their old order, followed by exactly one own line;
            // e.g. for the "own key twice" case the file must be the XUSR01 and USR01/1/10 lines,
            // then "USR01/1/1:0/4/3/" and the report path.
            const std::string others = OtherLines(c.existing, ownKey);
            ASSERT_GE(settings.size(), others.size());
            EXPECT_TRUE(settings.compare(0, others.size(), others) == 0) << "another key's line changed";
            EXPECT_EQ(settings.substr(others.size()), ownKey + "0/4/3/" + run.Windows("report.xml") + "\n");
            EXPECT_EQ(CountLinesWithKey(settings, ownKey), 1u);
        } else if (existedBefore) {
            struct stat after {};
            ASSERT_EQ(lstat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the settings file changed its kind";
            // Only a regular file is compared by content; a folder, link or pipe is checked by its
            // kind alone.
            if (S_ISREG(before.st_mode)) {
                EXPECT_EQ(ReadFile(file), c.existing);
            }
        }
    }
}

TEST(SettingsFaults, ARunOnAFolderWithoutWritePermissionChangesNothing)
{
    ComponentRun run;
    mkdir(run.Host("settings").c_str(), 0755);
    const std::string existing = "OTHER/1/1:0/4/3/C:\\o.xml\nUSR01/1/1:0/4/3/C:\\old.xml\n";
    WriteFile(run.SettingsFile("TaxBridgeStd"), existing);
    // The folder loses write permission while the file inside keeps its contents.
    chmod(run.Host("settings").c_str(), 0555);
    run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
    RunOptions options;
    options.permissionsBind = true;  // also when the tests run as root
    const auto result = RunComponent(run, "TaxBridgeStd", {}, options);
    // Nothing can be saved, and still the run completes; the old USR01 line stays in place.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFile(run.SettingsFile("TaxBridgeStd")), existing);
}

TEST(SettingsFaults, RunsWritingAtOnceKeepEveryLine)
{
    // The ids "USR0" + i hold only while kRuns is at most 9; at 10 the id would become "USR010".
    constexpr int kRuns = 8;
    constexpr int kRounds = 3;
    ComponentRun run;
    // Adds USR02 to USR08; USR01 is not inserted here.
    for (int i = 2; i <= kRuns; ++i) {
        run.Sql("INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('USR0" + std::to_string(i) +
                "', 1, 1);");
    }
    // Foreign lines, an old line of one of the writers, and bytes that are no Shift_JIS.
    const std::string foreign = ManyLines(50) + "USR03/1/1:0/4/3/C:\\old.xml\n" + "Z\xFF/1/1:0/4/3/\x81\n" + ManyLines(5);
    mkdir(run.Host("settings").c_str(), 0755);
    WriteFile(run.SettingsFile("TaxBridgeStd"), foreign);
    // USR03's old line is left out, since USR03 writes in every round and replaces it.
    const std::string others = OtherLines(foreign, "USR03/1/1:");

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<Child>> children;
        for (int i = 1; i <= kRuns; ++i) {
            // The id "run-round", e.g. "3-2", keeps each child's answers, report and transcript
            // files apart.
            const std::string id = std::to_string(i) + "-" + std::to_string(round);
            WriteFile(run.Host("answers-" + id + ".txt"),
                      "set 1008 " + run.Windows("report-" + id + ".xml") + "\nkey F12\n");
            RunOptions options;
            options.env = {{"LEDGER_USER", "USR0" + std::to_string(i)},
                           {"TAXBRIDGE_ANSWERS", run.Host("answers-" + id + ".txt")},
                           {"TAXBRIDGE_TRANSCRIPT", run.Host("transcript-" + id + ".jsonl")}};
            // All eight are started before any is finished, so they write the settings file at the
            // same time.
            children.push_back(Start(run, "TaxBridgeStd", {}, options));
        }
        for (auto& child : children) {
            // Twice the usual time, since eight runs share the machine.
            const auto result = child->Finish(kRunSeconds * 2);
            EXPECT_EQ(result.exitCode, 0) << result.output;
        }
        const std::string settings = ReadFile(run.SettingsFile("TaxBridgeStd"));
        ASSERT_GE(settings.size(), others.size());
        EXPECT_TRUE(settings.compare(0, others.size(), others) == 0) << "another key's line changed";
        for (int i = 1; i <= kRuns; ++i) {
            const std::string key = "USR0" + std::to_string(i) + "/1/1:";
            const std::string id = std::to_string(i) + "-" + std::to_string(round);
            EXPECT_EQ(CountLinesWithKey(settings, key), 1u) << key;
            // Each user's line must name this round's report, so the line from the round before
            // was replaced, not kept beside it.
            EXPECT_TRUE(Contains(settings, key + "0/4/3/" + run.Windows("report-" + id + ".xml") + "\n")) << key;
        }
        // others has 50 + 1 + 5 = 56 lines (the USR03 line is left out), so the file must hold 56
        // + 8 = 64 line feeds.
        EXPECT_EQ(std::count(settings.begin(), settings.end(), '\n'),
                  std::count(others.begin(), others.end(), '\n') + kRuns);
    }
}

}  // namespace
