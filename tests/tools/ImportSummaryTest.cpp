// The summary import-journal prints, to check against the books: months,
// rates and tax classes in order, yen with separators and only the
// decimals an amount has, negative amounts signed.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

using testsupport::BinDir;
using testsupport::RunProcess;

namespace {

// The three lines come out of date order and write the rate three ways ("8%", "8", "500"), so the
// summary must sort months and bring rates together. The CSV has no debit tax columns, so, as the
// expected output shows, each debit side falls in tax class 0 with tax 0.
TEST(ImportSummary, ShowsWhatWasImportedPerMonthRateAndTaxClass)
{
    testsupport::ScratchDir dir;
    const std::string db = dir / "ledger.db";
    // import-journal is given data C2025 of this file, so the ledger is first created from the
    // corporation sample.
    ASSERT_EQ(RunProcess(BinDir() + "/mizunara", {"ledger", "create", db, "--sample", "corporation"}).exitCode, 0);
    testsupport::WriteFile(dir / "journal.csv",
                           "line_no,date,debit_account,debit_amount,credit_account,credit_amount,credit_tax,"
                           "credit_tax_class,credit_rate\n"
                           "101,2025-05-02,111,1080000,511,1000000,80000,1,8%\n"
                           "102,2025-04-30,111,-1234.5678,511,-1234.5678,,5,8\n"
                           "103,2025-04-01,111,105,511,100,5,1,500\n");
    const auto result = RunProcess(BinDir() + "/mizunara", {"ledger", "import-journal", db, "C2025", dir / "journal.csv"});
    // The tool's output is streamed on failure so an import error is visible.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Worked: the April debit is 105 + (-1,234.5678) = -1,129.5678, and the April credit is 100 +
    // 5 tax + (-1,234.5678) + 0 tax, the same sum, because totals include taxes. "500" shows as 5
    // %, and the two 8 % sides add to 1,000,000 - 1,234.5678 = 998,765.4322. Class 0 gathers the
    // three debit sides: 1,080,000 + 105 - 1,234.5678 = 1,078,870.4322.
    EXPECT_EQ(result.output,
              "imported 3 journal lines into data C2025 of " + db +
                  "\n"
                  "by month:\n"
                  "  month       lines                  debit                 credit\n"
                  "  2025-04         2            -1,129.5678            -1,129.5678\n"
                  "  2025-05         1              1,080,000              1,080,000\n"
                  "by rate:\n"
                  "  rate          sides                 amount                    tax\n"
                  "  5 %               1                    100                      5\n"
                  "  8 %               2           998,765.4322                 80,000\n"
                  "by tax class:\n"
                  "  tax class     sides                 amount                    tax\n"
                  "  0                 3         1,078,870.4322                      0\n"
                  "  1                 2              1,000,100                 80,005\n"
                  "  5                 1            -1,234.5678                      0\n"
                  "debit total 1,078,870.4322 yen, credit total 1,078,870.4322 yen (amounts with their taxes)\n");
}

}  // namespace
