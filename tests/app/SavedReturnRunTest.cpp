// Runs in saved-return mode: the report comes from the return saved in the
// accounting application, loaded with `mizunara ledger load-saved-return`.
#include <gtest/gtest.h>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(SavedReturnRun, TheReportCarriesTheSavedFigures)
{
    ComponentRun run;
    const auto loaded = testsupport::RunProcess(
        run.Host("bin/mizunara"),
        {"ledger", "load-saved-return", run.Ledger(), "C2025",
         std::string(TAXBRIDGE_SOURCE_DIR) + "/resources/samples/saved-return-general.csv"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output;

    run.SetAnswers("click 1031\nset 1008 " + run.Windows("saved.xml") + "\nkey F12\n");
    const auto result = run.Run("TaxBridgePlus");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(run.Shown(U8(u8"消費税情報の出力が終了しました。\n\nアプリケーションを終了します。")));
    const std::string report = testsupport::ReadFile(run.Host("saved.xml"));
    EXPECT_TRUE(Contains(report, "\t\t<JIGYOUNENDOFROM>20250401</JIGYOUNENDOFROM>\r\n")) << report.substr(0, 800);
    EXPECT_TRUE(Contains(report, "\t\t\t<KAZEIURIAGEZEINUKI8>12500000</KAZEIURIAGEZEINUKI8>\r\n"));
    EXPECT_TRUE(report.size() > 1000 && report.compare(report.size() - 11, 11, "</REPORT>\r\n") == 0);

    // The settings remember the mode; the next dialog offers it again.
    const std::string settings = testsupport::ReadFile(run.SettingsFile("TaxBridgePlus"));
    EXPECT_TRUE(Contains(settings, ":1/")) << settings;
}

TEST(SavedReturnRun, NoUsableSavedReturnKeepsJournalMode)
{
    // The company moved on to another period: the saved return no longer fits,
    // the radio buttons are disabled and a click on saved-return mode does nothing.
    ComponentRun run;
    run.Sql("UPDATE saved_return SET acc_period_from = 20240401, acc_period_to = 20250331;");
    run.SetAnswers("click 1031\nset 1008 " + run.Windows("r.xml") + "\nkey F12\n");
    const auto result = run.Run("TaxBridgeStd");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string settings = testsupport::ReadFile(run.SettingsFile("TaxBridgeStd"));
    EXPECT_TRUE(Contains(settings, ":0/4/3/")) << settings;
}

}  // namespace
