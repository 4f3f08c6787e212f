// Whole unattended runs of each edition: how a run ends, what the user sees
// and the result code, for the ways a run can stop before the report.
#include <gtest/gtest.h>

#include <functional>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

// ComponentRun::Run starts each of these names as a host binary.
// EachEditionEndsWithItsMessageAndResult crosses this list with every entry of Cases(), so 3
// editions times 9 cases make 27 separate runs.
const char* const kEditions[] = {"TaxBridgePlus", "TaxBridgeStd", "TaxBridgeWing"};

// Describes one way a run ends. setUp adjusts a fresh ComponentRun before it starts, and message
// must be among the message boxes shown. result is the expected exit code: the table in Cases()
// uses 0 for a written report, 1 for a cancel or refused data, and 2 for a faulty or missing
// KestrelDef.ini.
struct OutcomeCase {
    const char* name;
    std::function<void(ComponentRun&)> setUp;
    const char8_t* message;  // the message box the user sees (UTF-8)
    int result;
};

// Every run in the edition test gets this as the engine's package_name setting. The expected
// environment messages in Cases() carry this same text.
const std::string kPackage = U8(u8"ケストレル申告");

// The vector is built anew on each call, so every edition loop gets its own lambdas. A case whose
// setUp does nothing still ends as a cancel with exit code 1, since a run that finds its answers
// used up cancels the dialog.
std::vector<OutcomeCase> Cases()
{
    return {
        {"cancel in the dialog", [](ComponentRun& r) { r.SetAnswers("key Escape\n"); },
         u8"｢消費税｣の集計を中止します。", 1},
        {"answers file used up cancels", [](ComponentRun&) {}, u8"｢消費税｣の集計を中止します。", 1},
        {"no KestrelDef.ini", [](ComponentRun& r) { r.SetKestrelDef(std::nullopt); },
         u8"動作環境が不正です。\nケストレル申告が正しくインストールされているか確認してください。", 2},
        {"SY26 empty", [](ComponentRun& r) { r.SetKestrelDef("[ProgramLevel]\r\nSY26=\r\n"); },
         u8"動作環境が不正です。\nケストレル申告が正しくインストールされているか確認してください。", 2},
        {"SY26=0", [](ComponentRun& r) { r.SetKestrelDef("[ProgramLevel]\r\nSY26=0\r\n"); },
         u8"ご利用の連動コンポーネントは、インストールされているケストレル申告では使用できません。\n"
         u8"ケストレル申告の最新版を入手してインストールしてからご利用ください。",
         2},
        {"SY26=2", [](ComponentRun& r) { r.SetKestrelDef("[ProgramLevel]\r\nSY26=2\r\n"); },
         u8"ご利用の連動コンポーネントは、インストールされているケストレル申告では使用できません。\n"
         u8"連動コンポーネントの最新版を入手してインストールしてからご利用ください。",
         2},
        {"past-results data is refused", [](ComponentRun& r) { r.Sql("UPDATE company_data SET data_kind = 99;"); },
         u8"過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。", 1},
        {"exempt data is refused", [](ComponentRun& r) { r.Sql("UPDATE tax_settings SET tax_class = 0;"); },
         u8"消費税申告区分が免税のデータは、連携の対象として使用できません。\n\nアプリケーションを終了します。", 1},
        {"accepted conditions complete the run",
         [](ComponentRun& r) { r.SetAnswers("set 1008 " + r.Windows("report.xml") + "\nkey F12\n"); },
         u8"消費税情報の出力が終了しました。\n\nアプリケーションを終了します。", 0},
    };
}

// A new ComponentRun for each pair of edition and case keeps files, answers and settings from one
// run out of the next.
TEST(RunOutcome, EachEditionEndsWithItsMessageAndResult)
{
    for (const char* edition : kEditions) {
        for (const OutcomeCase& c : Cases()) {
            SCOPED_TRACE(std::string(edition) + ": " + c.name);
            ComponentRun run;
            run.SetEngineSetting("package_name", kPackage);
            c.setUp(run);
            const auto result = run.Run(edition);
            EXPECT_EQ(result.exitCode, c.result) << result.output;
            EXPECT_TRUE(run.Shown(U8(c.message))) << ::testing::PrintToString(run.MessageTexts());
        }
    }
}

// The system_link setting alone picks the exit code, before any dialog opens: "1" gives 1, while
// "2" and "-5" both give 2.
TEST(RunOutcome, SystemLinkDecidesTheResult)
{
    const struct {
        const char* value;
        int result;
    } cases[] = {{"1", 1}, {"2", 2}, {"-5", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ComponentRun run;
        run.SetEngineSetting("system_link", c.value);
        const auto result = run.Run("TaxBridgeStd");
        EXPECT_EQ(result.exitCode, c.result) << result.output;
        // The run stops before the dialog opens.
        for (const auto& entry : run.Transcript()) {
            EXPECT_NE(entry.at("event"), "dialog-open");
        }
    }
}

// Deletes the ledger that ComponentRun prepared. The test asks only for a non-zero exit code and
// at least one message, not for a particular text.
TEST(RunOutcome, MissingLedgerFailsWithAClearMessage)
{
    ComponentRun run;
    std::remove(run.Ledger().c_str());
    const auto result = run.Run("TaxBridgePlus");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(run.MessageTexts().empty());
}

// Start month 4 and end month 3 are typed. The remembered line then holds ":0/4/3/" followed by
// the output path: journal mode 0, the two months and the path, in that order.
TEST(RunOutcome, ACompletedRunRemembersItsConditions)
{
    ComponentRun run;
    run.SetAnswers("set 1014 4\nset 1016 3\nset 1008 " + run.Windows("report.xml") + "\nkey F12\n");
    const auto result = run.Run("TaxBridgeWing");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string settings = testsupport::ReadFile(run.SettingsFile("TaxBridgeWing"));
    EXPECT_NE(settings.find(":0/4/3/" + run.Windows("report.xml") + "\n"), std::string::npos) << settings;
}

// A run cancelled with Escape must not create the settings file at all.
TEST(RunOutcome, AStoppedRunWritesNoSettings)
{
    ComponentRun run;
    run.SetAnswers("key Escape\n");
    run.Run("TaxBridgePlus");
    EXPECT_FALSE(testsupport::FileExists(run.SettingsFile("TaxBridgePlus")));
}

}  // namespace

namespace {

TEST(RunOutcome, FilesNamedRelativeToTheStartingFolderAreFound)
{
    // The run moves into its own folder; the ledger, answers file and
    // transcript named relative to where it started must still be used.
    ComponentRun run;
    run.SetAnswers("key Escape\n");
    // The last argument is the folder the process starts in. The relative ledger, answers and
    // transcript names must resolve against it, and the Escape answer ends the run with exit code
    // 1.
    const auto result = testsupport::RunProcess(run.Host("bin/TaxBridgeStd"), {},
                                                {{"LEDGER_DB", "ledger.db"},
                                                 {"TAXBRIDGE_UI", "memory"},
                                                 {"TAXBRIDGE_ANSWERS", "answers.txt"},
                                                 {"TAXBRIDGE_TRANSCRIPT", "transcript.jsonl"}},
                                                run.Host(""));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(run.Shown(U8(u8"｢消費税｣の集計を中止します。")));
}

}  // namespace
