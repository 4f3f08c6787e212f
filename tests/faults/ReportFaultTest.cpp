// The report when its file cannot be written: a folder where no file can be
// made, a file that cannot be opened for writing, a file-size limit reached
// anywhere in the report, and a folder that disappears after the dialog
// accepted it. Whatever fails, the user is asked after each failed section,
// the run ends as failed, and no file is left that looks like a whole report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::ReadFile;

namespace {

// Offsets in a whole report where each section's last line ends.
struct SectionEnds {
    std::size_t system = 0;
    std::size_t basic = 0;
    std::size_t data = 0;
    std::size_t whole = 0;
};

SectionEnds ReferenceReport()
{
    static const SectionEnds ends = [] {
        ComponentRun run;
        run.SetAnswers("set 1008 " + run.Windows("whole.xml") + "\nkey F12\n");
        const auto result = RunComponent(run, "TaxBridgeStd");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        const std::string report = ReadFile(run.Host("whole.xml"));
        const auto endOf = [&](const std::string& line) { return report.find(line) + line.size(); };
        return SectionEnds{endOf("\t</SYSTEM>\r\n"), endOf("\t</BASIC>\r\n"), endOf("\t</DATA>\r\n"), report.size()};
    }();
    return ends;
}

// What the user must see when the writing stops at the first failed section.
struct Expected {
    std::vector<std::string> prompts;
    bool incompleteWarning;
};

Expected AfterFailureAt(int firstFailed, bool goOn)
{
    static const std::string prompts[] = {kSystemPrompt, kBasicPrompt, kDataPrompt};
    Expected expected{{}, goOn};
    for (int i = firstFailed; i < 3 && (goOn || expected.prompts.empty()); ++i) {
        expected.prompts.push_back(prompts[i]);
    }
    if (firstFailed == 3) {
        expected.incompleteWarning = true;  // only the end of the root was lost
    }
    return expected;
}

void ExpectFailedRun(const ComponentRun& run, const testsupport::ProcessResult& result, const Expected& expected,
                     const std::string& reportHost)
{
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_EQ(SectionPrompts(run), expected.prompts);
    EXPECT_EQ(run.Shown(kIncomplete), expected.incompleteWarning);
    EXPECT_FALSE(run.Shown(kCompleted));
    EXPECT_FALSE(LooksComplete(reportHost)) << "a failed run left a file that looks like a whole report";
    EXPECT_FALSE(testsupport::FileExists(run.SettingsFile("TaxBridgeStd"))) << "a failed run remembers nothing";
}

TEST(ReportFaults, AFileSizeLimitAnywhereInTheReportFailsTheRun)
{
    const SectionEnds ends = ReferenceReport();
    ASSERT_GT(ends.whole, ends.data);
    const struct {
        const char* name;
        std::size_t limit;
        int firstFailed;  // 0 SYSTEM, 1 BASIC, 2 DATA, 3 only the end of REPORT
        bool goOn;
    } cases[] = {
        {"no byte may be written", 0, 0, true},
        {"inside the declaration", 20, 0, true},
        {"inside SYSTEM, the user stops", ends.system - 30, 0, false},
        {"right after SYSTEM", ends.system, 1, true},
        {"inside BASIC", ends.basic - 5, 1, true},
        {"inside DATA", ends.data / 2, 2, true},
        {"inside DATA, the user stops", ends.data - 1, 2, false},
        {"only the end tag of REPORT is lost", ends.data, 3, true},
        {"the last byte is lost", ends.whole - 1, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        auto transcript = std::make_unique<TranscriptPipe>(run.Host("transcript.jsonl"));
        std::string answers = "set 1008 " + run.Windows("report.xml") + "\nkey F12\n";
        for (int i = c.firstFailed; i < 3; ++i) {
            answers += c.goOn ? "answer yes\n" : "answer no\n";
        }
        run.SetAnswers(answers);
        RunOptions options;
        options.fileSizeLimit = static_cast<long>(c.limit);
        auto child = Start(run, "TaxBridgeStd", {}, options);
        const auto result = child->Finish(kRunSeconds, [&] { transcript->Drain(); });
        transcript.reset();
        ExpectFailedRun(run, result, AfterFailureAt(c.firstFailed, c.goOn), run.Host("report.xml"));
        EXPECT_LE(ReadFile(run.Host("report.xml")).size(), c.limit);
    }
}

TEST(ReportFaults, AFileThatCannotBeMadeOrOpenedFailsEverySection)
{
    // /proc takes no new file and no write to its files, even from root; a
    // folder without write permission does the same for another user (whose
    // drive check would refuse Z:, the host's root, first).
    struct Case {
        const char* name;
        std::string path;  // Windows form; "@" stands for the scratch folder
        const char* beforePrompts;
        bool goOn;
    };
    const bool root = RunningAsRoot();
    const std::string newFile = root ? "Z:\\proc\\taxbridge-report.xml" : "@\\locked\\report.xml";
    const std::string existing = root ? "Z:\\proc\\version" : "@\\locked\\existing.xml";
    const std::vector<Case> cases = {
        {"no file can be made in the folder", newFile, "", true},
        {"no file can be made, the user stops", newFile, "", false},
        {"an existing file refuses writing", existing, "answer yes\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        mkdir(run.Host("locked").c_str(), 0755);
        testsupport::WriteFile(run.Host("locked/existing.xml"), "an earlier report");
        chmod(run.Host("locked").c_str(), 0555);
        std::string path = c.path;
        if (path[0] == '@') {
            path = run.Windows("") + path.substr(2);
        }
        run.SetAnswers("set 1008 " + path + "\nkey F12\n" + c.beforePrompts +
                       (c.goOn ? "answer yes\nanswer yes\nanswer yes\n" : "answer no\n"));
        const auto result = RunComponent(run, "TaxBridgeStd");
        std::string host = c.path[0] == '@' ? run.Host(c.path.substr(2)) : path.substr(2);
        std::replace(host.begin(), host.end(), '\\', '/');
        ExpectFailedRun(run, result, AfterFailureAt(0, c.goOn), host);
        if (c.path[0] == '@' && c.beforePrompts[0] == '\0') {
            EXPECT_FALSE(testsupport::FileExists(host));
        }
    }
}

TEST(ReportFaults, AFolderThatDisappearsAfterTheDialogFailsTheRun)
{
    // The run is held at the transcript line that follows the overwrite
    // question, i.e. after the dialog has checked the folder and the file;
    // then the folder is removed, and the run goes on to write the report.
    ComponentRun run;
    const std::string folder = run.Host("vanishing");
    mkdir(folder.c_str(), 0755);
    testsupport::WriteFile(folder + "/report.xml", "an earlier report");
    run.SetAnswers("set 1008 " + run.Windows("vanishing") + "\\report.xml\nkey F12\nanswer yes\n"
                   "answer yes\nanswer yes\nanswer yes\n");
    auto transcript = std::make_unique<TranscriptPipe>(run.Host("transcript.jsonl"), 4096);
    // Room for the run's first lines (its start at the longest, its data) and
    // the line of the opened dialog, not for the overwrite question.
    const std::string startLine = "{\"event\":\"start\",\"program\":\"TaxBridgeStd\",\"time\":\"2026-01-01T00:00:00+0000\","
                                  "\"pid\":4194304,\"ledger\":\"" + run.Ledger() + "\",\"launch\":\"\"}\n";
    const std::string dataLine =
        testsupport::U8(u8"{\"event\":\"data\",\"dataId\":\"C2025\",\"company\":\"ﾐｽﾞﾅﾗ商事&Co.\"}\n");
    transcript->LeaveRoom(static_cast<int>(startLine.size() + dataLine.size()) + 120);
    auto child = Start(run, "TaxBridgeStd");
    // Held means waiting in the write for a while, not passing through one.
    bool held = false;
    for (int i = 0; i < 1000 && !held; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        held = child->WaitsInSystemCall(SYS_write);
        if (held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            held = child->WaitsInSystemCall(SYS_write);
        }
    }
    ASSERT_TRUE(held) << "the run never waited at its transcript";
    std::filesystem::remove_all(folder);
    const auto result = child->Finish(kRunSeconds, [&] { transcript->Drain(); });
    transcript.reset();
    ASSERT_TRUE(Contains(ReadFile(run.Host("transcript.jsonl")), testsupport::U8(u8"上書きしてもよろしいですか"))) << "held at the wrong line";
    ExpectFailedRun(run, result, AfterFailureAt(0, true), folder + "/report.xml");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the run made the removed folder again";
}

}  // namespace
