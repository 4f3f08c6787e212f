// Report paths that a careless user or a hostile second user can set up:
// the ledger itself, its journal, the settings file and the files beside
// the executables (by name, by a relative name, through a link or a second
// hard link), a symbolic link planted where the report goes, a named pipe
// and a folder. The run refuses each with a message, never hangs, and
// destroys nothing; a prescribed path fails the run with result 2, posted.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::ReadFile;
using testsupport::U8;

namespace {

namespace fs = std::filesystem;

const std::string kInUse =
    U8(u8"指定されたファイルは、会計データや設定ファイルなど、アプリケーションが使用しているファイルのため、"
       u8"出力先に指定できません。");
const std::string kLink = U8(u8"指定されたファイルはシンボリックリンクのため、出力先に指定できません。");
const std::string kNoFile =
    U8(u8"指定された出力先は通常のファイルではない(名前付きパイプ、デバイスなど)ため、出力先に指定できません。");
const std::string kNoFileName = U8(u8"ファイル名が指定されていません。");

struct PathCase {
    const char* name;
    // Prepares the run's folder and returns the output path (Windows form).
    std::function<std::string(ComponentRun&)> setUp;
    std::string problem;
};

std::vector<PathCase> Cases()
{
    return {
        {"the ledger", [](ComponentRun& r) { return r.Windows("ledger.db"); }, kInUse},
        {"the ledger's journal, before the engine made it", [](ComponentRun& r) { return r.Windows("ledger.db-journal"); },
         kInUse},
        {"a second hard link of the ledger in a shared folder",
         [](ComponentRun& r) {
             mkdir(r.Host("shared").c_str(), 0777);
             EXPECT_EQ(link(r.Ledger().c_str(), r.Host("shared/report.xml").c_str()), 0);
             return r.Windows("shared") + "\\report.xml";
         },
         kInUse},
        {"the settings file",
         [](ComponentRun& r) {
             mkdir(r.Host("settings").c_str(), 0755);
             testsupport::WriteFile(r.SettingsFile("TaxBridgeStd"), "OTHER/1/1:0/4/3/C:\\o.xml\n");
             return r.Windows("settings") + "\\TaxBridgeStd.env";
         },
         kInUse},
        {"KestrelDef.ini named relative to the program's folder", [](ComponentRun&) { return std::string("KestrelDef.ini"); },
         kInUse},
        {"SUPPORT.INF by its full name", [](ComponentRun& r) { return r.Windows("bin") + "\\SUPPORT.INF"; }, kInUse},
        {"a link to the ledger planted as the report",
         [](ComponentRun& r) {
             mkdir(r.Host("shared").c_str(), 0777);
             fs::create_symlink(r.Ledger(), r.Host("shared/report.xml"));
             return r.Windows("shared") + "\\report.xml";
         },
         kLink},
        {"a link that leads nowhere",
         [](ComponentRun& r) {
             mkdir(r.Host("shared").c_str(), 0777);
             fs::create_symlink(r.Host("elsewhere/planted.xml"), r.Host("shared/report.xml"));
             return r.Windows("shared") + "\\report.xml";
         },
         kLink},
        {"a named pipe nobody reads",
         [](ComponentRun& r) {
             EXPECT_EQ(mkfifo(r.Host("report.xml").c_str(), 0666), 0);
             return r.Windows("report.xml");
         },
         kNoFile},
        {"a folder",
         [](ComponentRun& r) {
             mkdir(r.Host("report.xml").c_str(), 0755);
             return r.Windows("report.xml");
         },
         kNoFileName},
    };
}

TEST(ReportPathFaults, PathsThatWouldDestroySomethingAreRefused)
{
    for (const PathCase& c : Cases()) {
        for (const bool prescribed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (prescribed ? ", prescribed" : ", typed"));
            ComponentRun run;
            const std::string path = c.setUp(run);
            const std::string ledger = ReadFile(run.Ledger());
            const std::string kestrel = ReadFile(run.Host("bin/KestrelDef.ini"));
            const std::string settingsBefore =
                testsupport::FileExists(run.SettingsFile("TaxBridgeStd")) ? ReadFile(run.SettingsFile("TaxBridgeStd")) : "";
            testsupport::ProcessResult result;
            if (prescribed) {
                run.SetAnswers("key F12\n");
                result = LaunchComponent(run, "TaxBridgeStd", {"--output", path});
            } else {
                run.SetAnswers("set 1008 " + path + "\nkey F12\n");
                result = RunComponent(run, "TaxBridgeStd");
            }
            // Typed: the user stays in the dialog and cancels at last (1);
            // prescribed: the run cannot go on (2), and the launcher hears it.
            EXPECT_EQ(result.exitCode, prescribed ? 2 : 1) << result.output;
            const std::string ending = prescribed ? U8(u8"\n\nアプリケーションを終了します。")
                                                  : (c.problem == kNoFileName ? "" : U8(u8"\n\n出力先を再入力してください。"));
            EXPECT_TRUE(run.Shown(c.problem + ending)) << testing::PrintToString(run.MessageTexts());
            if (prescribed) {
                EXPECT_TRUE(Contains(result.output, "lParam=2")) << result.output;
            }
            EXPECT_FALSE(run.Shown(kCompleted));
            EXPECT_EQ(ReadFile(run.Ledger()), ledger) << "the books were changed";
            EXPECT_EQ(ReadFile(run.Host("bin/KestrelDef.ini")), kestrel);
            if (!settingsBefore.empty()) {
                EXPECT_EQ(ReadFile(run.SettingsFile("TaxBridgeStd")), settingsBefore);
            }
            EXPECT_FALSE(fs::exists(run.Host("elsewhere"))) << "a file was made through the link";
        }
    }
}

TEST(ReportPathFaults, AFailedRunLeavesTheEarlierReportAsItWas)
{
    // The report is written beside the path and replaces it only when whole:
    // a run that stops, or that the user lets go on past a failed section,
    // leaves the earlier report (and no temporary file) behind.
    const struct {
        const char* name;
        long limit;
        const char* answers;
        int result;
    } cases[] = {
        {"the user stops at the first failed section", 300, "answer no\n", 2},
        {"the user goes on past every failed section", 300, "answer yes\nanswer yes\nanswer yes\n", 2},
        {"a whole report replaces the earlier one", -1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        auto transcript = std::make_unique<TranscriptPipe>(run.Host("transcript.jsonl"));
        testsupport::WriteFile(run.Host("report.xml"), "the earlier report");
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\nanswer yes\n" + c.answers);
        RunOptions options;
        options.fileSizeLimit = c.limit;
        auto child = Start(run, "TaxBridgeStd", {}, options);
        const auto result = child->Finish(kRunSeconds, [&] { transcript->Drain(); });
        transcript.reset();
        EXPECT_EQ(result.exitCode, c.result) << result.output;
        if (c.result == 0) {
            EXPECT_TRUE(LooksComplete(run.Host("report.xml")));
        } else {
            EXPECT_EQ(ReadFile(run.Host("report.xml")), "the earlier report");
        }
        for (const auto& entry : fs::directory_iterator(run.Host(""))) {
            EXPECT_NE(entry.path().filename().string().rfind(".report.xml", 0), 0u) << entry.path();
        }
    }
}

}  // namespace
