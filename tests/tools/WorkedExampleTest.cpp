// The worked examples of resources/samples: a ledger built only with the
// set-up commands and the journal import from the files a user writes
// (codes, percent rates, UTF-8 or Shift_JIS) gives the report of the
// bundled sample it copies, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/ComponentRun.h"

using testsupport::BinDir;
using testsupport::RunProcess;
using testsupport::U8;

namespace {

// Runs the TaxBridgePlus component of the given run with scripted answers: "set 1008" with the
// Windows form of the report path, then "key F12". It returns the bytes the component wrote to
// report.xml. A nonzero exit code fails the test, but the file is read anyway, so the comparison
// still runs.
std::string JournalReport(ComponentRun& run)
{
    run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
    const auto result = run.Run("TaxBridgePlus");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return testsupport::ReadFile(run.Host("report.xml"));
}

// Each sample's ledger is built from scratch by running the mizunara ledger commands in order. Its
// report is then compared byte for byte with the report of the ComponentRun that loads the bundled
// sample of the same name.
TEST(WorkedExample, TheSampleFilesGiveTheReportOfTheBuiltInSample)
{
    // Each command: "DB" stands for the ledger, "FILES/" for the sample's folder.
    const struct {
        // The name given to ComponentRun for the bundled sample, and the label SCOPED_TRACE shows
        // on failure.
        const char* sample;
        std::vector<std::vector<std::string>> commands;
    } cases[] = {
        {"corporation",
         {{"company", "DB", "--data-id", "C2024", "--data-no", "2", "--name", U8(u8"ﾐｽﾞﾅﾗ商事&Co."), "--from",
           "2024-04-01", "--to", "2025-03-31"},
          {"company", "DB", "--data-id", "C2025", "--name", U8(u8"ﾐｽﾞﾅﾗ商事&Co."), "--from", "2025-04-01", "--to",
           "2026-03-31", "--entity", "corporation", "--taxation", "general"},
          {"accounts", "DB", "C2025", "FILES/own-company/accounts.csv"},
          {"departments", "DB", "C2025", "FILES/own-company/departments.csv"},
          {"assets", "DB", "C2025", "FILES/own-company/assets.csv"},
          {"import-journal", "DB", "C2025", "FILES/own-company/journal.csv"}}},
        {"individual",
         {{"company", "DB", "--data-id", "K2025", "--name", U8(u8"奈良 花子（ならや工房）"), "--from", "20250101",
           "--to", "20251231", "--entity", "individual", "--income", "business", "--taxation", "simplified",
           "--business-type", "5", "--tax-inclusive", "yes"},
          {"accounts", "DB", "K2025", "FILES/own-shop/accounts.csv"},
          {"assets", "DB", "K2025", "FILES/own-shop/assets.csv"},
          {"import-journal", "DB", "K2025", "FILES/own-shop/journal.csv"}}},
    };
    // The sample files are read from the source tree itself, so the test checks the files as they
    // are shipped.
    const std::string files = std::string(TAXBRIDGE_SOURCE_DIR) + "/resources/samples/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        ComponentRun own("");
        // Each command is taken by value, so the placeholders can be replaced in a copy while the
        // const case table stays unchanged.
        for (std::vector<std::string> args : c.commands) {
            for (std::string& arg : args) {
                if (arg == "DB") {
                    arg = own.Ledger();
                } else if (arg.rfind("FILES/", 0) == 0) {
                    arg = files + arg.substr(6);
                }
            }
            // "ledger" goes in front of each command, so args[1] is the command name that the
            // failure message shows.
            args.insert(args.begin(), "ledger");
            const auto made = RunProcess(BinDir() + "/mizunara", args);
            // ASSERT ends this sample at the first failing command, because the later commands
            // name the data id that the first command creates.
            ASSERT_EQ(made.exitCode, 0) << args[1] << ": " << made.output;
        }
        ComponentRun builtIn(c.sample);
        const std::string expected = JournalReport(builtIn);
        // Without this check, two empty reports would compare equal and the sample would pass.
        ASSERT_FALSE(expected.empty());
        // EXPECT_TRUE on == keeps the two full reports out of the failure message; only "the
        // reports differ" is shown.
        EXPECT_TRUE(JournalReport(own) == expected) << "the reports differ";
    }
}

}  // namespace
