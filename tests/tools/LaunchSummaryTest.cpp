// `mizunara launch` ends with a summary of the run: the result and its
// meaning, the conditions the dialog ended with and the report with its
// size, or the message that explains a run that did not complete.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

// One launch scenario. setUp scripts the dialog's answers or the environment on a fresh
// ComponentRun before Launch. result is the expected exit code. Each shown line must appear
// somewhere in the output.
struct SummaryCase {
    const char* name;
    std::function<void(ComponentRun&)> setUp;
    std::vector<std::string> args;  // of mizunara launch
    int result;
    std::vector<std::string> shown;  // lines of the summary; %REPORT% is the report's host path
};

TEST(LaunchSummary, TheRunEndsWithWhatItAmountsTo)
{
    // "completed" writes the report's Windows path into 1008 before F12. Escape leads to result 1.
    // An empty LEDGER_DB leads to 2, and the component's own exit code is reported before the
    // summary.
    const SummaryCase cases[] = {
        {"completed",
         [](ComponentRun& r) { r.SetAnswers("set 1014 5\nset 1008 " + r.Windows("report.xml") + "\nkey F12\n"); }, {}, 0,
         {"summary: result 0 (completed)\n", U8(u8"    集計方法: 集計期間を指定して仕訳を集計する\n"),
          U8(u8"    集計期間: 5 月度 ～ 3 月度\n"), "  report: %REPORT% (%SIZE% bytes)\n",
          "  read it with: mizunara report show %REPORT%\n"}},
        {"completed on the path the launcher prescribed", [](ComponentRun& r) { r.SetAnswers("key F12\n"); },
         {"--output", "%WINDOWS%"}, 0,
         {"summary: result 0 (completed)\n", "  report: %REPORT% (%SIZE% bytes)\n"}},
        {"cancelled", [](ComponentRun& r) { r.SetAnswers("key Escape\n"); }, {}, 1,
         {"summary: result 1 (not performed)\n", "  the last message shown:\n",
          U8(u8"    ｢消費税｣の集計を中止します。\n")}},
        {"no ledger named", [](ComponentRun& r) { r.SetEnvironment("LEDGER_DB", ""); }, {}, 2,
         {"no notification received (the component exited with 2)\n", "summary: result 2 (failed)\n",
          U8(u8"    台帳が指定されていません。\n")}},
    };
    // Each case gets its own ComponentRun, so no report or answers carry over from the case
    // before.
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        c.setUp(run);
        // The args are copied because cases is const, and %WINDOWS% must become the Windows path
        // of this run's report.xml, which only the run can give.
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) {
            if (arg == "%WINDOWS%") {
                arg = run.Windows("report.xml");
            }
        }
        const auto result = run.Launch("TaxBridgePlus", args);
        EXPECT_EQ(result.exitCode, c.result) << result.output;
        struct stat st {};
        // When no report was written (cancelled or failed), stat fails and %SIZE% becomes empty;
        // none of those cases expects a line with it.
        const std::string size = stat(run.Host("report.xml").c_str(), &st) == 0 ? std::to_string(st.st_size) : "";
        const std::pair<std::string, std::string> marks[] = {{"%REPORT%", run.Host("report.xml")}, {"%SIZE%", size}};
        for (std::string line : c.shown) {
            for (const auto& [mark, value] : marks) {
                // Every occurrence of the mark is replaced, not just the first; the loop ends when
                // find returns npos.
                for (std::size_t at; (at = line.find(mark)) != std::string::npos;) {
                    line.replace(at, mark.size(), value);
                }
            }
            // The search covers the whole output, so the order of the lines and any other lines
            // between them are not checked.
            EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n---\n" << result.output;
        }
    }
}

}  // namespace
