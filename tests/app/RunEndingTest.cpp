// Every way a run ends, as the person at the terminal and a reader of the
// transcript see it: the terminal names the message shown and ends with the
// result the process exits with; the transcript starts with the run's mark
// and its last line carries that same result.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

// A sale in K2025 with tax class 1. The rate and business type are given by the caller.
std::string Sale(int lineNo, int date, int rate, int businessType)
{
    return "INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, credit_account, credit_amount, "
           "credit_tax_class, credit_rate, credit_business_type) VALUES ('K2025', " +
           std::to_string(lineNo) + ", " + std::to_string(date) + ", 1, 100000, 4, 100000, 1, " +
           std::to_string(rate) + ", " + std::to_string(businessType) + ");";
}

// Sets the period of K2025 and the tax class on every tax_settings row.
std::string IndividualPeriod(int from, int to, int taxClass)
{
    return "UPDATE company_data SET period_from = " + std::to_string(from) + ", period_to = " + std::to_string(to) +
           " WHERE data_id = 'K2025'; UPDATE tax_settings SET tax_class = " + std::to_string(taxClass) + ";";
}

// The last line of the output that the run itself wrote on the terminal.
std::string LastTerminalLine(const std::string& output)
{
    // Only lines starting with "TaxBridge: " count, so text from other writers in between is
    // skipped. A last line without a newline counts too, and no such line gives an empty string.
    std::string last;
    for (std::size_t pos = 0; pos < output.size();) {
        const std::size_t end = output.find('\n', pos);
        const std::string line = output.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (line.rfind("TaxBridge: ", 0) == 0) {
            last = line;
        }
        pos = end == std::string::npos ? output.size() : end + 1;
    }
    return last;
}

// setUp prepares the run before it starts. The terminal text may contain %WINDOWS%, which is
// replaced with the report's Windows path.
struct EndingCase {
    const char* name;
    const char* sample;
    std::function<void(ComponentRun&)> setUp;
    int result;
    std::string terminal;  // what the terminal must show besides the end (UTF-8)
};

TEST(RunEnding, TheTerminalAndTheTranscriptEndWithTheExitCode)
{
    // %REPORT% stands in the answers because the Windows path of the report is known only once the
    // run exists.
    const std::string report = "set 1008 %REPORT%\nkey F12\n";
    // Returns a setUp that replaces the first %REPORT%, 8 characters, with that run's path and
    // installs the answers.
    const auto answers = [](const std::string& lines) {
        return [lines](ComponentRun& r) {
            std::string text = lines;
            const std::size_t at = text.find("%REPORT%");
            if (at != std::string::npos) {
                text.replace(at, 8, r.Windows("report.xml"));
            }
            r.SetAnswers(text);
        };
    };
    // Exit codes: 0 completed, 1 not performed (cancelled, refused data, the pre-check refusals),
    // 2 failed (a bad rate setting, no ledger, an answers error, a section that cannot be
    // written).
    const EndingCase cases[] = {
        {"completed", "corporation", answers(report), 0,
         U8(u8"\n    出力先: ") + "%WINDOWS%\n"},
        {"cancelled in the dialog", "corporation", answers("key Escape\n"), 1,
         U8(u8"    ｢消費税｣の集計を中止します。\n")},
        {"refused data: past results", "corporation",
         [](ComponentRun& r) { r.Sql("UPDATE company_data SET data_kind = 99;"); }, 1,
         U8(u8"    過去実績データは、連携の対象として使用できません。\n")},
        {"pre-check: sixth business type before April 2015", "individual",
         [&](ComponentRun& r) {
             // These lambdas capture answers by reference; this is valid because every case runs
             // inside this test.
             r.Sql(IndividualPeriod(20140401, 20150331, 1) + Sale(9001, 20140501, 800, 6));
             answers(report)(r);
         },
         1, U8(u8"    集計範囲に事業分類「第六種事業」の仕訳が存在します。\n")},
        {"pre-check: entries at 10 %", "individual",
         [&](ComponentRun& r) {
             r.Sql(IndividualPeriod(20250101, 20251231, 1) + Sale(9001, 20250301, 1000, 5));
             answers(report)(r);
         },
         1, U8(u8"    集計範囲に税率「10%」の仕訳があるため、集計できません。\n")},
        {"pre-check: fewer than three tax rates", "corporation",
         [&](ComponentRun& r) {
             r.Sql("UPDATE tax_settings SET rate_count = 2;");
             answers(report)(r);
         },
         2, U8(u8"    消費税の税率の設定が不正なため、集計できません。\n")},
        {"engine connection failure", "corporation",
         [](ComponentRun& r) { r.SetEnvironment("LEDGER_DB", ""); }, 2,
         U8(u8"    台帳が指定されていません。\n")},
        {"answers-file error", "corporation", answers("frobnicate the dialog\n"), 2,
         "TaxBridge: the run failed: answers file"},
        {"section failure", "corporation", answers("set 1008 Z:\\proc\\taxbridge-report.xml\nkey F12\n"), 2,
         U8(u8"    システム情報の出力に失敗しました。\n")},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run(c.sample);
        c.setUp(run);
        const auto result = run.Run("TaxBridgeWing");
        EXPECT_EQ(result.exitCode, c.result) << result.output;

        std::string terminal = c.terminal;
        // %WINDOWS% is 9 characters long.
        if (const std::size_t at = terminal.find("%WINDOWS%"); at != std::string::npos) {
            terminal.replace(at, 9, run.Windows("report.xml"));
        }
        EXPECT_NE(result.output.find(terminal), std::string::npos) << terminal << "\n---\n" << result.output;
        // Indexed by the exit code; any code outside 0 to 2 is read as "failed".
        const char* meanings[] = {"completed", "not performed", "failed"};
        EXPECT_EQ(LastTerminalLine(result.output), "TaxBridge: the run ended with result " +
                                                       std::to_string(result.exitCode) + ": " +
                                                       meanings[result.exitCode >= 0 && result.exitCode <= 2 ? result.exitCode : 2])
            << result.output;

        const auto transcript = run.Transcript();
        // At least the start entry and the exit entry must be present.
        ASSERT_GE(transcript.size(), 2u);
        EXPECT_EQ(transcript.front().at("event"), "start");
        EXPECT_EQ(transcript.front().at("program"), "TaxBridgeWing");
        EXPECT_EQ(transcript.back().at("event"), "exit");
        EXPECT_EQ(transcript.back().at("result"), std::to_string(result.exitCode));
    }
}

// Two runs on the same ComponentRun append to a single transcript. Each start entry names the
// program and the ledger and carries a time, and each data entry carries the corporation sample's
// C2025.
TEST(RunEnding, RunsAppendedToOneTranscriptAreMarkedApart)
{
    ComponentRun run;
    run.SetAnswers("key Escape\n");
    ASSERT_EQ(run.Run("TaxBridgePlus").exitCode, 1);
    ASSERT_EQ(run.Run("TaxBridgeStd").exitCode, 1);
    std::vector<std::string> marks;
    for (const auto& entry : run.Transcript()) {
        if (entry.at("event") == "start") {
            marks.push_back(entry.at("program") + " " + entry.at("ledger"));
            EXPECT_FALSE(entry.at("time").empty());
        }
        if (entry.at("event") == "data") {
            EXPECT_EQ(entry.at("dataId"), "C2025");
        }
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"TaxBridgePlus " + run.Ledger(), "TaxBridgeStd " + run.Ledger()}));
}

TEST(RunEnding, TheDialogsConditionsAndUnperformedLinesReachTheTerminal)
{
    // Saved-return mode is not offered for this data: the click is not
    // performed, the run goes on in journal mode, and the terminal says both.
    ComponentRun run;
    // This saved-return period makes saved-return mode unavailable, so control 1031 is disabled.
    run.Sql("UPDATE saved_return SET acc_period_from = 20240401, acc_period_to = 20250331;");
    // The click on 1031 is not performed, 1014 sets the start month to 5, 1008 sets the output,
    // and F12 runs.
    run.SetAnswers("click 1031\nset 1014 5\nset 1008 " + run.Windows("r.xml") + "\nkey F12\n");
    const auto result = run.Run("TaxBridgeStd");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The terminal quotes the answers line by number and text, then the closing key and the
    // conditions the dialog closed with.
    for (const std::string& shown :
         {std::string("line 1 \"click 1031\": control 1031 is disabled: not performed\n"),
          U8(u8"closed by 実行(F12), with:\n"), U8(u8"    集計方法: 集計期間を指定して仕訳を集計する\n"),
          U8(u8"    集計期間: 5 月度 ～ 3 月度\n"), U8(u8"    出力先: ") + run.Windows("r.xml") + "\n"}) {
        EXPECT_NE(result.output.find(shown), std::string::npos) << shown << "\n---\n" << result.output;
    }
}

}  // namespace
