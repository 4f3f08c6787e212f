// The securities figure of a whole journal-mode run: the report scales back
// by 20 what the ledger counts as 5 % of each transfer, so a fraction that
// each side truncates away must not come back through the sum of the sides.
#include <gtest/gtest.h>

#include "tests/app/ComponentRun.h"

namespace {

TEST(SecuritiesFigureRun, FivePercentIsTakenOfEachSideBeforeTheReportScalesItBack)
{
    struct Case {
        const char* name;
        int rounding;
        const char* figure;
    };
    // Two transfers of 1.0001 and 0.0019 yen at 8 %: 0.0500 + 0.0000 scaled
    // back is exactly 1 yen under every rounding mode.
    const Case cases[] = {{"rounded by digits", 0, "1"}, {"truncated", 1, "1"}, {"rounded up", 2, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.Sql("DELETE FROM journal WHERE data_id = 'C2025'; UPDATE tax_settings SET rounding = " +
                std::to_string(c.rounding) +
                " WHERE data_id = 'C2025'; "
                "INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, credit_account, "
                "credit_amount, credit_tax_class, credit_rate) VALUES "
                "('C2025', 1, 20250510, 1, 10001, 14, 10001, 7, 800), "
                "('C2025', 2, 20250610, 1, 19, 14, 19, 7, 800)");
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const auto result = run.Run("TaxBridgePlus");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string report = testsupport::ReadFile(run.Host("report.xml"));
        EXPECT_NE(report.find(std::string("<HIKAZEIURIAGEYUUKAZEINUKI8>") + c.figure + "</HIKAZEIURIAGEYUUKAZEINUKI8>"),
                  std::string::npos);
        EXPECT_NE(report.find("<HIKAZEIURIAGEYUUKAZEINUKI5></HIKAZEIURIAGEYUUKAZEINUKI5>"), std::string::npos);
    }
}

}  // namespace
