// Whole runs under LeakSanitizer: a completed run of each mode and the runs
// that end early or fail release everything they allocated.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/faults/FaultRun.h"

using namespace faults;

namespace {

// Each case gets its own ComponentRun, so no ledger, answers or settings carry over from one case
// to the next.
TEST(Leaks, EveryWayARunEndsReleasesItsMemory)
{
#if !defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP leaves the test body, so without __SANITIZE_ADDRESS__ none of the cases below run
    // and no leak could be reported anyway.
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
    const struct {
        const char* name;
        const char* answers;  // "@" stands for the scratch folder in Windows form, "%" for a path
                              // where no file can be made
        bool savedReturn;
        // The exit code expected from the run: 0 in the completed cases, 1 when cancelled in the
        // dialog, 2 when the report failed.
        int result;
    } cases[] = {
        {"journal mode completed", "set 1008 @report.xml\nkey F12\n", false, 0},
        {"saved-return mode completed", "click 1031\nset 1008 @report.xml\nkey F12\n", true, 0},
        {"cancelled in the dialog", "key Escape\n", false, 1},
        {"every section failed", "set 1008 %\nkey F12\nanswer yes\nanswer yes\nanswer yes\n", false, 2},
        {"saved-return report stopped", "click 1031\nset 1008 %\nkey F12\nanswer no\n", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        // Saved-return cases first load a sample saved return into the ledger with the host's
        // mizunara tool; if that load fails, the test stops here.
        if (c.savedReturn) {
            const auto loaded = testsupport::RunProcess(
                run.Host("bin/mizunara"),
                {"ledger", "load-saved-return", run.Ledger(), "C2025",
                 std::string(TAXBRIDGE_SOURCE_DIR) + "/resources/samples/saved-return-general.csv"});
            ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
        }
        std::string answers = c.answers;
        // The search restarts from the front after each replacement, so every "@" is replaced;
        // this only ends while run.Windows("") itself holds no "@".
        for (std::size_t at = answers.find('@'); at != std::string::npos; at = answers.find('@')) {
            answers.replace(at, 1, run.Windows(""));
        }
        // Only the first "%" is replaced; each case has at most one.
        if (const std::size_t at = answers.find('%'); at != std::string::npos) {
            answers.replace(at, 1, UnwritableReportPath(run));
        }
        run.SetAnswers(answers);
        RunOptions options;
        const char* lsan = std::getenv("LSAN_OPTIONS");
        // detect_leaks=1 turns on the leak check at exit, and the test's own LSAN_OPTIONS are
        // passed through, or an empty value when unset.
        options.env = {{"ASAN_OPTIONS", "detect_leaks=1"}, {"LSAN_OPTIONS", lsan != nullptr ? lsan : ""}};
        const auto result = RunComponent(run, "TaxBridgeStd", {}, options);
        EXPECT_EQ(result.exitCode, c.result) << result.output;
        // The exit code alone does not show a leak, so the output is searched for the sanitizer's
        // report instead.
        EXPECT_FALSE(Contains(result.output, "LeakSanitizer")) << result.output;
    }
}

}  // namespace
