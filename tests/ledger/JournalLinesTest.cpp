// Journal lines one by one, the rate and business-type checks of the
// pre-checks, and the fixed assets selected by acquisition date.
#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "engine/ClRuleGenkashokyaku.h"
#include "engine/ClRuleShiwake.h"
#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

// SetUp creates D1 for the year 20250401-20260331 and connects.
class JournalLinesTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
    }

    // The entries are month >= 1 and month <= 12, or month 18, linked in that order. Returning by
    // value is safe here because no group inside period points into its own vector.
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
    // Null lists and cursor type 0 ask for every field.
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
    // After MoveFinish there is no walk, so MoveNext is refused with kInvalidArgument.
    EXPECT_EQ(rule.MoveNext(&record), kInvalidArgument);

    // A value that does not fit its record field is refused, not cut.
    Sql("UPDATE journal SET debit_account = 4294967296 WHERE line_no = 2");
    ASSERT_EQ(rule.MoveReady(nullptr, nullptr, nullptr, 4), 0);
    ASSERT_EQ(rule.MoveNext(&record), 0);
    EXPECT_EQ(rule.MoveNext(&record), kBadValue);
}

// Walks over many lines: every selected line once, in line number order,
// whatever the spread of the line numbers.
class JournalLinesWalkTest : public JournalLinesTest {
protected:
    // Lines n * step + offset for n = (i * 7919) mod 30011, i < count (a
    // shuffled insertion order; 30011 is prime); the lines whose number is
    // a multiple of 3 have debit tax class 1, the others 2.
    void AddLines(int count, int step, int offset)
    {
        // The SQL builds the same line numbers as the C++ loop below. Both % operators truncate
        // toward zero, so negative multiples of 3 agree. Example: i = 1 gives n = 7919, and with
        // step 3 and offset -5000 the line is 18757. debit_amount is set to the line number for
        // Walk to check.
        Sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
            ") INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, debit_tax_class, "
            "credit_account) SELECT 'D1', l, 20250410, 1, l, CASE WHEN l % 3 = 0 THEN 1 ELSE 2 END, 2 "
            "FROM (SELECT (i * 7919) % 30011 * " +
            std::to_string(step) + " + " + std::to_string(offset) + " AS l FROM n)");
        // 30011 is prime and no count here exceeds 30000, so every i gives a distinct n and no
        // line number repeats.
        for (int i = 0; i < count; ++i) {
            const std::int64_t n = static_cast<std::int64_t>(i) * 7919 % 30011;
            const std::int64_t lineNo = n * step + offset;
            if (lineNo % 3 == 0) {
                m_selected.push_back(static_cast<int>(lineNo));
            }
        }
        // Sorted, because the walk hands lines out in line number order.
        std::sort(m_selected.begin(), m_selected.end());
    }

    // The walk of the lines with debit tax class 1: the line numbers handed
    // out, and in *result the code that ended it.
    std::vector<int> Walk(ClRuleShiwake& rule, int* result, int stopAfter = -1)
    {
        Condition period = WholeYear();
        Condition condition;
        // Lines with debit tax class 1, and within the whole-year group.
        condition.TaxClass(kSideDebit, kCompareEqual, 1).And().Group(period);
        std::vector<int> walked;
        *result = rule.MoveReady(condition.List(), nullptr, nullptr, ClRuleShiwake::kCursorSides);
        StSWKTINFO record{};
        // A stopAfter of -1 converts to the largest size_t, so the walk never stops early. The
        // size check runs before MoveNext, so an early stop does not consume an extra line.
        while (*result == 0 && walked.size() != static_cast<std::size_t>(stopAfter) &&
               (*result = rule.MoveNext(&record)) == 0) {
            // The debit amount was set to the line number, so any line handed out mismatched shows
            // here.
            EXPECT_EQ(Val(record.debitZeinuki), Val(record.nLineNo));
            walked.push_back(Val(record.nLineNo));
        }
        return walked;
    }

    std::vector<int> m_selected;
};

TEST_F(JournalLinesWalkTest, EverySelectedLineOnceInLineNumberOrder)
{
    struct Case {
        const char* name;
        int count, step, offset;
        bool writeAheadLog;
    };
    // The far-apart case spans from -600000000 to 600400000, which is 30010 × 40000 + offset at
    // the top.
    const Case cases[] = {
        {"fewer lines than SQLite hands over at once", 300, 1, 1, false},
        {"many lines, gaps and negative numbers", 30000, 3, -5000, false},
        {"few lines far apart", 50, 40000, -600000000, false},
        {"many lines in a ledger with a write-ahead log", 30000, 3, -5000, true},  // stays so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM journal");
        m_selected.clear();
        if (c.writeAheadLog) {
            // The write-ahead log stays on for the remaining cases; this is the last one.
            Sql("PRAGMA journal_mode = WAL");
        }
        AddLines(c.count, c.step, c.offset);
        ClRuleShiwake rule;
        rule.SetCurDataID("D1");
        int result = 0;
        EXPECT_EQ(Walk(rule, &result), m_selected);
        EXPECT_EQ(result, kEndOfData);
        StSWKTINFO record{};
        // A further MoveNext after the end stays at kEndOfData.
        EXPECT_EQ(rule.MoveNext(&record), kEndOfData);
    }
}

TEST_F(JournalLinesWalkTest, LinesAtTheEndsOfTheNumberRange)
{
    // Line numbers beyond the record's field are refused, but only when a
    // line is handed out: unselected ones do not disturb the walk.
    AddLines(10000, 1, 0);
    // These are the int64 minimum and maximum, written as -9223372036854775807 - 1 because
    // 9223372036854775808 is not an integer literal in SQLite. Both have tax class 2, so the
    // condition skips them.
    Sql("INSERT INTO journal (data_id, line_no, date, debit_tax_class) VALUES "
        "('D1', -9223372036854775807 - 1, 20250410, 2), ('D1', 9223372036854775807, 20250410, 2)");
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    int result = 0;
    EXPECT_EQ(Walk(rule, &result), m_selected);
    EXPECT_EQ(result, kEndOfData);

    // The maximum is now selected and comes last in line number order. Every other selected line
    // is therefore handed out first, and then the walk ends with kBadValue.
    Sql("UPDATE journal SET debit_tax_class = 1 WHERE line_no = 9223372036854775807");
    const std::vector<int> walked = Walk(rule, &result);
    EXPECT_EQ(walked, m_selected);
    EXPECT_EQ(result, kBadValue);
}

TEST_F(JournalLinesWalkTest, ABadValueDeepInTheWalkComesAfterEveryLineBeforeIt)
{
    AddLines(30000, 1, 1);
    // The bad line is the 7001st selected line. -4294967296 is -2^32, which does not fit the
    // department field.
    const int bad = m_selected[7000];
    Sql("UPDATE journal SET debit_department = -4294967296 WHERE line_no = " + std::to_string(bad));
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    int result = 0;
    const std::vector<int> walked = Walk(rule, &result);
    EXPECT_EQ(result, kBadValue);
    EXPECT_EQ(walked, std::vector<int>(m_selected.begin(), m_selected.begin() + 7000));
}

TEST_F(JournalLinesWalkTest, AWalkLeftEarlyLetsOthersWriteAtOnce)
{
    AddLines(30000, 1, 1);
    // Both ways of ending a walk early are tried: MoveFinish, or the rule's destruction at the end
    // of the block.
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "MoveFinish" : "the rule deleted");
        {
            ClRuleShiwake rule;
            rule.SetCurDataID("D1");
            int result = 0;
            EXPECT_EQ(Walk(rule, &result, 10).size(), 10u);
            EXPECT_EQ(result, 0);
            if (finish) {
                EXPECT_EQ(rule.MoveFinish(), 0);
                // Sql fails on a ledger that is still locked.
                Sql("UPDATE journal SET memo = 'after' WHERE line_no = 1");
            }
        }
        // The rule has been destroyed by now, so this write must go through.
        Sql("UPDATE journal SET memo = 'later' WHERE line_no = 1");
    }
}

TEST_F(JournalLinesWalkTest, AWalkWhoseConnectionWasClosedEndsThere)
{
    AddLines(30000, 1, 1);
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    int result = 0;
    EXPECT_EQ(Walk(rule, &result, 10).size(), 10u);
    // The shared connection is closed under the walk, and every later MoveNext reports
    // kNotConnected.
    ledger::CloseDatabase();
    StSWKTINFO record{};
    EXPECT_EQ(rule.MoveNext(&record), kNotConnected);
    EXPECT_EQ(rule.MoveNext(&record), kNotConnected);
    Sql("UPDATE journal SET memo = 'after' WHERE line_no = 1");  // nothing holds the ledger
}

TEST_F(JournalLinesTest, TheWalkFunctionIsRefusedWithoutAWalk)
{
    // The function that hands lines to a walk does nothing without a walk's
    // batch bound to it (a pointer SQL cannot make).
    sqlite3_stmt* stmt = nullptr;
    // The statement is prepared on the engine's own connection, ledger::Database().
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
    // Each rate on either side sets one bit: 300 sets 0x1, 500 sets 0x2, 800 sets 0x4 and 1000
    // sets 0x8. For example, {1000, 800} gives 0x8 | 0x4 = 0xC. Rates 0, 1200 and 50 set none.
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
        // Every case adds one line dated 20260410, after the period; its rate must not count.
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
    // Asset 3 lies one day before the period start, and asset 4 falls on its last day.
    AddAsset(3, 1, 20250331, Yen(7));  // the day before
    AddAsset(4, 1, 20260331, Yen(5));
    Sql(std::string("UPDATE fixed_asset SET name = '") + testsupport::U8(u8"包装機") + "' WHERE asset_id = 1");
    struct Case {
        int from, to;
        std::vector<int> assets;
    };
    // Both bounds are inclusive. 20250402-20260330 leaves out assets 1 and 4, while the period's
    // own dates keep them.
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
            // Move takes an index from 0 to count - 1, and the ids come back in asset id order.
            ASSERT_EQ(rule.Move(i, &asset, &yearly, &monthly), 0);
            ids.push_back(asset.nAssetID);
        }
        EXPECT_EQ(ids, c.assets);
        EXPECT_EQ(rule.MoveFinish(), 0);
    }
    Condition all;
    all.AcquiredOn(kCompareGreaterEqual, 0);
    // All four assets are selected, so index 1 is asset 2, and index 4 lies past the last one.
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
    // A month condition is not accepted for fixed assets.
    EXPECT_EQ(rule.MoveReady(month.List(), 0, 0), kInvalidArgument);
}

}  // namespace
}  // namespace ledgertest
