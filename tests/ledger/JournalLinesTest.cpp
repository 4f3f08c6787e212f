// Journal lines one by one, the rate and business-type checks of the
// pre-checks, and the fixed assets selected by acquisition date.
#include <sqlite3.h>

#include <vector>

#include "engine/ClRuleGenkashokyaku.h"
#include "engine/ClRuleShiwake.h"
#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

class JournalLinesTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
    }

    static Condition WholeYear()
    {
        Condition period;
        period.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 12).Or().Month(kCompareEqual, 18);
        return period;
    }
};

TEST_F(JournalLinesTest, WalkHandsOutEveryFieldOfBothSides)
{
    AddLine(2, 20250502, {.account = 11, .amount = Yen(100), .tax = Yen(8), .taxClass = 21, .rate = 800,
                          .businessType = 0, .department = 3},
            {.account = 1, .amount = 1080001, .tax = -5, .taxClass = 1, .rate = 500, .businessType = 6,
             .department = -4});
    AddLine(1, 20260331, {.account = 1}, {.account = 2}, 18);
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    ASSERT_EQ(rule.MoveReady(nullptr, nullptr, nullptr, 0), 0);  // every field
    StSWKTINFO record{};
    ASSERT_EQ(rule.MoveNext(&record), 0);
    EXPECT_EQ(Val(record.nLineNo), 1);  // line number order
    EXPECT_EQ(Val(record.nClosing), 18);
    ASSERT_EQ(rule.MoveNext(&record), 0);
    EXPECT_EQ(Val(record.nLineNo), 2);
    EXPECT_EQ(Val(record.nDate), 20250502);
    EXPECT_EQ(Val(record.nDebitKamokuID), 11);
    EXPECT_EQ(Val(record.nDebitBumonCode), 3);
    EXPECT_EQ(Val(record.debitZeinuki), Yen(100));
    EXPECT_EQ(Val(record.debitZeigaku), Yen(8));
    EXPECT_EQ(Val(record.byDebitZeiKubun), 21);
    EXPECT_EQ(Val(record.wDebitZeiRate), 800);
    EXPECT_EQ(Val(record.nCreditKamokuID), 1);
    EXPECT_EQ(Val(record.nCreditBumonCode), -4);
    EXPECT_EQ(Val(record.creditZeinuki), 1080001);
    EXPECT_EQ(Val(record.creditZeigaku), -5);
    EXPECT_EQ(Val(record.byCreditZeiKubun), 1);
    EXPECT_EQ(Val(record.byCreditJigyoBunrui), 6);
    EXPECT_EQ(Val(record.wCreditZeiRate), 500);
    EXPECT_EQ(rule.MoveNext(&record), kEndOfData);

    // A new MoveReady starts over; the sides' cursor type gives the sides.
    ASSERT_EQ(rule.MoveReady(nullptr, nullptr, nullptr, ClRuleShiwake::kCursorSides), 0);
    ASSERT_EQ(rule.MoveNext(&record), 0);
    ASSERT_EQ(rule.MoveNext(&record), 0);
    EXPECT_EQ(Val(record.nLineNo), 2);
    EXPECT_EQ(Val(record.nDebitBumonCode), 3);
    EXPECT_EQ(Val(record.creditZeigaku), -5);
    EXPECT_EQ(Val(record.byCreditZeiKubun), 1);
    EXPECT_EQ(rule.MoveFinish(), 0);
    EXPECT_EQ(rule.MoveNext(&record), kInvalidArgument);

    // A value that does not fit its record field is refused, not cut.
    Sql("UPDATE journal SET debit_account = 4294967296 WHERE line_no = 2");
    ASSERT_EQ(rule.MoveReady(nullptr, nullptr, nullptr, 4), 0);
    ASSERT_EQ(rule.MoveNext(&record), 0);
    EXPECT_EQ(rule.MoveNext(&record), kBadValue);
}

TEST_F(JournalLinesTest, AWalkOverManyLinesHandsOutEachSelectedLineOnceInOrder)
{
    // Lines in a shuffled insertion order, more than SQLite hands over at
    // once; the condition selects the lines whose debit tax class is 1.
    constexpr int kLines = 1300;
    Sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1300) "
        "INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, debit_tax_class, credit_account) "
        "SELECT 'D1', l, 20250410, l, l, CASE WHEN l % 3 = 0 THEN 1 ELSE 2 END, 1 "
        "FROM (SELECT (i * 7) % 1300 + 1 AS l FROM n)");  // 7 and 1300 share no factor
    Condition period = WholeYear();
    Condition condition;
    condition.TaxClass(kSideDebit, kCompareEqual, 1).And().Group(period);
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    int count = 0;
    ASSERT_EQ(rule.GetSwkCount(condition.List(), nullptr, &count), 0);
    EXPECT_EQ(count, kLines / 3);
    ASSERT_EQ(rule.MoveReady(condition.List(), nullptr, nullptr, ClRuleShiwake::kCursorSides), 0);
    std::vector<int> walked;
    StSWKTINFO record{};
    int result = 0;
    while ((result = rule.MoveNext(&record)) == 0) {
        ASSERT_EQ(Val(record.debitZeinuki), Val(record.nLineNo));
        walked.push_back(Val(record.nLineNo));
    }
    EXPECT_EQ(result, kEndOfData);
    EXPECT_EQ(rule.MoveNext(&record), kEndOfData);
    std::vector<int> expected;
    for (int lineNo = 3; lineNo <= kLines; lineNo += 3) {
        expected.push_back(lineNo);
    }
    EXPECT_EQ(walked, expected);

    // A bad value deep in the walk: every line before it is handed out, then
    // the refusal.
    Sql("UPDATE journal SET debit_department = -4294967296 WHERE line_no = 1200");
    ASSERT_EQ(rule.MoveReady(condition.List(), nullptr, nullptr, ClRuleShiwake::kCursorSides), 0);
    int handedOut = 0;
    while ((result = rule.MoveNext(&record)) == 0) {
        ++handedOut;
    }
    EXPECT_EQ(result, kBadValue);
    EXPECT_EQ(handedOut, 399);
}

TEST_F(JournalLinesTest, TheWalkFunctionIsRefusedWithoutAWalk)
{
    // The function that hands lines to a walk does nothing without a walk's
    // batch bound to it (a pointer SQL cannot make).
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(ledger::Database(), "SELECT journal_line_batch_take(1, 2, 3)", -1, &stmt, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ERROR);
    sqlite3_finalize(stmt);
}

TEST_F(JournalLinesTest, RateBitsOfTheSelectedLines)
{
    struct Case {
        std::vector<std::pair<int, int>> rates;  // debit and credit rate of each line in month 1
        int outsideRate;                         // of a line after the period
        int flags;
    };
    const Case cases[] = {
        {{}, 1000, 0},
        {{{300, 0}}, 0, 0x1},
        {{{0, 500}}, 0, 0x2},
        {{{800, 0}, {0, 800}}, 0, 0x4},
        {{{1000, 800}}, 0, 0xC},
        {{{300, 500}, {800, 1000}}, 0, 0xF},
        {{{0, 0}, {1200, 50}}, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Sql("DELETE FROM journal");
        int lineNo = 0;
        for (const auto& [debitRate, creditRate] : c.rates) {
            AddLine(++lineNo, 20250410, {.account = 1, .rate = debitRate}, {.account = 2, .rate = creditRate});
        }
        AddLine(++lineNo, 20260410, {.account = 1, .rate = c.outsideRate}, {.account = 2});
        Condition period = WholeYear();
        ClRuleShiwake rule;
        rule.SetCurDataID("D1");
        int flags = -1;
        EXPECT_EQ(rule.CheckExistSwkByZeiRate(period.List(), &flags, 1), 0);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(JournalLinesTest, BusinessTypeCountsLinesWithASideOfTheType)
{
    AddLine(1, 20250410, {.account = 1, .businessType = 6}, {.account = 2, .businessType = 6});  // once
    AddLine(2, 20250510, {.account = 1}, {.account = 2, .businessType = 6});
    AddLine(3, 20250610, {.account = 1, .businessType = 5}, {.account = 2});
    AddLine(4, 20260410, {.account = 1}, {.account = 2, .businessType = 6});  // after the period
    Condition period = WholeYear();
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    const struct {
        int businessType;
        int count;
    } cases[] = {{6, 2}, {5, 1}, {1, 0}};
    for (const auto& c : cases) {
        int count = -1;
        EXPECT_EQ(rule.CheckExistSwkByJigyoBunrui(period.List(), c.businessType, &count), 0);
        EXPECT_EQ(count, c.count) << c.businessType;
    }
}

TEST_F(JournalLinesTest, FixedAssetsByAcquisitionDate)
{
    AddAsset(1, 1, 20250401, Yen(100), 1);
    AddAsset(2, 9, 20251015, Yen(30), 2);
    AddAsset(3, 1, 20250331, Yen(7));  // the day before
    AddAsset(4, 1, 20260331, Yen(5));
    Sql(std::string("UPDATE fixed_asset SET name = '") + testsupport::U8(u8"包装機") + "' WHERE asset_id = 1");
    struct Case {
        int from, to;
        std::vector<int> assets;
    };
    const Case cases[] = {
        {20250401, 20260331, {1, 2, 4}},
        {20250402, 20260330, {2}},
        {20251015, 20251015, {2}},
        {20260401, 0, {}},  // the upper date of a month kind that does not exist
    };
    ClRuleGenkashokyaku rule;
    rule.SetCurDataID("D1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        Condition dates;
        dates.AcquiredOn(kCompareGreaterEqual, c.from).And().AcquiredOn(kCompareLessEqual, c.to);
        ASSERT_EQ(rule.MoveReady(dates.List(), 0, 0), 0);
        int count = 0;
        ASSERT_EQ(rule.GetCount(&count), 0);
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            StKOTEISHISANINFO asset{};
            StKOTEINENINFO yearly{};
            StKOTEITSUKIINFO monthly{};
            ASSERT_EQ(rule.Move(i, &asset, &yearly, &monthly), 0);
            ids.push_back(asset.nAssetID);
        }
        EXPECT_EQ(ids, c.assets);
        EXPECT_EQ(rule.MoveFinish(), 0);
    }
    Condition all;
    all.AcquiredOn(kCompareGreaterEqual, 0);
    ASSERT_EQ(rule.MoveReady(all.List(), 0, 0), 0);
    StKOTEISHISANINFO asset{};
    StKOTEINENINFO yearly{};
    StKOTEITSUKIINFO monthly{};
    ASSERT_EQ(rule.Move(1, &asset, &yearly, &monthly), 0);
    EXPECT_EQ(Val(asset.nAssetKind), 9);
    EXPECT_EQ(Val(asset.acquisitionAmount), Yen(30));
    EXPECT_EQ(Val(asset.nIncomeKind), 2);
    EXPECT_EQ(Val(asset.nAcquiredOn), 20251015);
    ASSERT_EQ(rule.Move(0, &asset, &yearly, &monthly), 0);
    EXPECT_STREQ(asset.szAssetName, "包装機");
    EXPECT_EQ(rule.Move(4, &asset, &yearly, &monthly), kEndOfData);
    Condition month;
    month.Month(kCompareEqual, 1);
    EXPECT_EQ(rule.MoveReady(month.List(), 0, 0), kInvalidArgument);
}

}  // namespace
}  // namespace ledgertest
