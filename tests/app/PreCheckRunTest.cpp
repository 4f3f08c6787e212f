// The checks before the journal is summed: sixth-business-type entries in a
// period before April 2015 under simplified taxation, entries at 10 %, and
// imports whose national and local parts are undetermined.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

// The expected message texts. The checks below compare them whole with what the run shows, so any
// change in wording must also be made here.
const std::string kSixthType = U8(
    u8"集計範囲に事業分類「第六種事業」の仕訳が存在します。\n"
    u8"「第六種事業」は、平成27年4月1日以降に開始する課税期間に適用される事業分類のため、処理できません。\n\n"
    u8"ミズナラ１９ Wing の以下の機能にて事業分類を見直してください。\n\n"
    u8"・各種帳簿機能(簡易振替伝票入力等)\n"
    u8"※入力済みの伝票は、各帳簿画面の置換機能にて一括で変換することができます。");
const std::string kTenPercent = U8(
    u8"集計範囲に税率「10%」の仕訳があるため、集計できません。\n\n"
    u8"※消費税率「10%」の仕訳の集計は、今後提供予定の連動コンポーネントにて対応します。");
const std::string kUndeterminedImport = U8(
    u8"集計範囲の中に、輸入取引の本体分、国税分、地方税分が未確定の税区分(31,32,33,35,36,37)を使用している仕訳があります。\n"
    u8"この仕訳の金額は、消費税申告書には集計されません。");
const std::string kInterimLeftOut = U8(
    u8"集計範囲の中に、中間決算の仕訳が2件あります。\n"
    u8"中間決算の仕訳は、集計範囲の終了月度が期首から6か月目のときだけ集計されるため、"
    u8"この仕訳の金額は消費税申告書には集計されません。");
const std::string kCompleted = U8(u8"消費税情報の出力が終了しました。\n\nアプリケーションを終了します。");

// One journal line of the individual sample's data: a sale credited with the
// given tax class, rate and business type.
std::string Sale(int lineNo, int date, int taxClass, int rate, int businessType)
{
    // A sale in data K2025: account 1 debited and account 4 credited with 100000. Only the credit
    // side carries the tax class, rate and business type. The cases write 1000 for the 10 % rate.
    return "INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, credit_account, credit_amount, "
           "credit_tax_class, credit_rate, credit_business_type) VALUES ('K2025', " +
           std::to_string(lineNo) + ", " + std::to_string(date) + ", 1, 100000, 4, 100000, " +
           std::to_string(taxClass) + ", " + std::to_string(rate) + ", " + std::to_string(businessType) + ");";
}

// One pre-check case. result is the exit code: 0 completed, 1 refused.
struct PreCheckCase {
    const char* name;
    int periodFrom, periodTo;
    int taxClass;
    std::string journal;
    std::string expectedMessage;  // empty: the run completes without a pre-check message
    int result;
};

TEST(PreCheckRun, ChecksRefuseOrWarnBeforeTheJournalIsSummed)
{
    // The sixth business type is refused only under simplified taxation (tax class 1) in a period
    // that starts before 1 April 2015. Tax class 31 on an import is only reported, and only under
    // general taxation (2).
    const PreCheckCase cases[] = {
        {"sixth business type before April 2015 is refused", 20140401, 20150331, 1, Sale(9001, 20140501, 1, 800, 6),
         kSixthType, 1},
        {"a period starting on 1 April 2015 goes on", 20150401, 20160331, 1, Sale(9001, 20150501, 1, 800, 6), "", 0},
        {"sixth business type under general taxation goes on", 20140401, 20150331, 2,
         Sale(9001, 20140501, 1, 800, 6), "", 0},
        {"entries at 10 % are refused", 20250101, 20251231, 1, Sale(9001, 20250301, 1, 1000, 5), kTenPercent, 1},
        {"the sixth business type is checked before the 10 % rate", 20140401, 20150331, 1,
         Sale(9001, 20140501, 1, 800, 6) + Sale(9002, 20140601, 1, 1000, 5), kSixthType, 1},
        {"undetermined imports are only reported", 20250101, 20251231, 2, Sale(9001, 20250301, 31, 800, 0),
         kUndeterminedImport, 0},
        {"undetermined imports under simplified taxation say nothing", 20250101, 20251231, 1,
         Sale(9001, 20250301, 31, 800, 0), "", 0},
    };
    for (const PreCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The individual sample, whose data K2025 the period update and the sales refer to.
        ComponentRun run("individual");
        // The period change is limited to K2025, while the tax class is set on every tax_settings
        // row. The journal lines go in with the same call.
        run.Sql("UPDATE company_data SET period_from = " + std::to_string(c.periodFrom) +
                ", period_to = " + std::to_string(c.periodTo) + " WHERE data_id = 'K2025';" +
                "UPDATE tax_settings SET tax_class = " + std::to_string(c.taxClass) + ";" + c.journal);
        // Control 1008 takes the report path, then F12 starts the run.
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const auto result = run.Run("TaxBridgeWing");
        EXPECT_EQ(result.exitCode, c.result) << result.output;
        const auto texts = run.MessageTexts();
        // Each of the three messages must be shown exactly when it is the case's expected one. An
        // empty expected message therefore means that none of them was shown.
        const std::vector<std::string> preCheckMessages = {kSixthType, kTenPercent, kUndeterminedImport};
        for (const std::string& message : preCheckMessages) {
            const bool shown = run.Shown(message);
            EXPECT_EQ(shown, message == c.expectedMessage) << ::testing::PrintToString(texts);
        }
        // The completion message and the report file both appear exactly when the run completed.
        EXPECT_EQ(run.Shown(kCompleted), c.result == 0);
        EXPECT_EQ(testsupport::FileExists(run.Host("report.xml")), c.result == 0);
    }
}

TEST(PreCheckRun, InterimClosingLinesTheRangeLeavesOutAreReported)
{
    // Two interim closing sales in a calendar-year data; the condition takes
    // them only when the range ends with the sixth month of a data with
    // interim settlement.
    const std::string closingSales =
        "INSERT INTO journal (data_id, line_no, date, closing, debit_account, debit_amount, credit_account, "
        "credit_amount, credit_tax_class, credit_rate) VALUES ('K2025', 9001, 20250630, 15, 1, 100000, 4, 100000, "
        "1, 800), ('K2025', 9002, 20250630, 15, 1, 100000, 4, 100000, 1, 800);";
    // interim is written to company_data. startMonth and endMonth go to controls 1014 and 1016.
    const struct {
        const char* name;
        int interim;
        int startMonth, endMonth;
        bool reported;
    } cases[] = {
        {"the whole year leaves them out", 1, 1, 12, true},
        {"a range ending with the sixth month takes them", 1, 1, 6, false},
        {"a range after the sixth month does not cover them", 1, 7, 12, false},
        {"without interim settlement they are never taken", 0, 1, 12, true},
        {"a range ending with the sixth month, without interim settlement", 0, 3, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run("individual");
        run.Sql("UPDATE company_data SET interim = " + std::to_string(c.interim) + ";" + closingSales);
        run.SetAnswers("set 1014 " + std::to_string(c.startMonth) + "\nset 1016 " + std::to_string(c.endMonth) +
                       "\nset 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const auto result = run.Run("TaxBridgeWing");
        // Every case completes: the interim message is only a report, never a refusal.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(run.Shown(kInterimLeftOut), c.reported) << ::testing::PrintToString(run.MessageTexts());
        EXPECT_TRUE(run.Shown(kCompleted));
    }
}

}  // namespace
