// Month indexes of journal lines: the accounting month of the line's date
// counted from the period's first month, under the closing day of the
// period; closing lines carry their kind; lines outside the period have no
// month. The ledger's totals and the journal walk must place each line alike.
#include <vector>

#include "engine/ClAccPeriod.h"
#include "engine/ClRuleKamoku.h"
#include "engine/ClRuleShiwake.h"
#include "engine/EngineTypes.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

class MonthIndexTest : public JournalTest {
protected:
    // The slot of the account-1 totals that holds line no's debit amount
    // (-1: none), checked to hold nothing else.
    int SlotOf(std::int64_t amount)
    {
        ClRuleKamoku rule;
        rule.SetCurDataID("D1");
        EXPECT_EQ(rule.MoveReady(1, 0, 0, nullptr, nullptr, 0), 0);
        StKAMOKUSUMINFO record{};
        EXPECT_EQ(rule.MoveNext(&record), 0);
        int slot = -1;
        for (std::size_t i = 0; i < kKamokuMonthSlots; ++i) {
            if (record.debitZeinuki[i] == amount) {
                slot = static_cast<int>(i);
            }
        }
        return slot;
    }

    // The line numbers the journal walk gives for month kind k.
    std::vector<int> LinesOfMonth(int kind)
    {
        Condition condition;
        condition.Month(kCompareEqual, kind);
        ClRuleShiwake rule;
        rule.SetCurDataID("D1");
        int count = -1;
        EXPECT_EQ(rule.GetSwkCount(condition.List(), nullptr, &count), 0);
        EXPECT_EQ(rule.MoveReady(condition.List(), nullptr, nullptr, 4), 0);
        std::vector<int> lines;
        StSWKTINFO record{};
        while (rule.MoveNext(&record) == 0) {
            lines.push_back(record.nLineNo);
        }
        EXPECT_EQ(count, static_cast<int>(lines.size()));
        return lines;
    }
};

TEST_F(MonthIndexTest, ClosingDay20PlacesTheDaysAfterTheTwentiethInTheNextMonth)
{
    OpenData(20250421, 20260420);  // closing day 20; month 1 is 21 April to 20 May
    AddAccount(1, "100", 0);
    struct Case {
        int date;
        int closing;
        int monthKind;  // 0: none
        int slot;       // -1: none
    };
    const Case cases[] = {
        {20250420, 0, 0, -1},   // the day before the period
        {20250421, 0, 1, 1},    {20250520, 0, 1, 1},   {20250521, 0, 2, 2},
        {20260228, 0, 11, 11},  // 28 February lies after the 20th: March's accounting month
        {20260420, 0, 12, 12},  {20260421, 0, 0, -1},  // the day after the period
        {20251020, 15, 15, 14}, {20260420, 18, 18, 13},
        {20260425, 18, 0, -1},  // a closing line dated outside the period has no month either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.date) + " closing " + std::to_string(c.closing));
        Sql("DELETE FROM journal");
        AddLine(1, c.date, {.account = 1, .amount = Yen(7)}, {.account = 2, .amount = Yen(7)}, c.closing);
        EXPECT_EQ(SlotOf(Yen(7)), c.slot);
        for (int kind : {1, 2, 11, 12, 15, 18}) {
            EXPECT_EQ(LinesOfMonth(kind), kind == c.monthKind ? std::vector<int>{1} : std::vector<int>{}) << kind;
        }
    }
}

// The totals (computed by SQLite) and the accounting months of the period
// object agree on every day around the month ends, for several closing days.
TEST_F(MonthIndexTest, TotalsAgreeWithTheAccountingMonthsOfThePeriod)
{
    const struct {
        int from;
        int to;
    } periods[] = {{20250401, 20260331}, {20250421, 20260420}, {20250410, 20260409},
                   {20240101, 20241231}, {20230301, 20240228}, {20240301, 20250227}};
    AddCompany(1, 1, "D1", "A", periods[0].from, periods[0].to);
    SelectData(1);
    ASSERT_EQ(Connect(), 0);
    AddAccount(1, "100", 0);
    for (const auto& p : periods) {
        SCOPED_TRACE(std::to_string(p.from) + "-" + std::to_string(p.to));
        Sql("UPDATE company_data SET period_from = " + std::to_string(p.from) +
            ", period_to = " + std::to_string(p.to) + "; DELETE FROM journal");
        ClAccPeriod period;
        ASSERT_EQ(period.SetPeriod(p.from, p.to), 0);
        int closingDay = 0;
        period.GetClosingDayByEndDate(p.to, 0, &closingDay);
        period.SetClosingDay(closingDay);
        // Expected month of each date: the month kind whose dates hold it.
        std::vector<int> dates;
        for (int kind = 1; kind <= 12; ++kind) {
            int first = 0;
            int last = 0;
            ASSERT_EQ(period.GetPeriodByMonthKind(kind, &first, &last), 0);
            for (int date : {first, last}) {
                if (date >= p.from && date <= p.to) {
                    dates.push_back(date);
                }
            }
        }
        int lineNo = 0;
        for (int date : dates) {
            // 2^lineNo ten-thousandths of a yen, so that each slot's sum names its lines.
            ++lineNo;
            AddLine(lineNo, date, {.account = 1, .amount = std::int64_t{1} << lineNo}, {.account = 2});
        }
        ClRuleKamoku rule;
        rule.SetCurDataID("D1");
        ASSERT_EQ(rule.MoveReady(1, 0, 0, nullptr, nullptr, 0), 0);
        StKAMOKUSUMINFO record{};
        ASSERT_EQ(rule.MoveNext(&record), 0);
        lineNo = 0;
        for (int date : dates) {
            ++lineNo;
            int expected = 0;
            for (int kind = 1; kind <= 12; ++kind) {
                int first = 0;
                int last = 0;
                period.GetPeriodByMonthKind(kind, &first, &last);
                if (date >= first && date <= last) {
                    expected = kind;
                }
            }
            SCOPED_TRACE(date);
            EXPECT_NE(record.debitZeinuki[expected] & (std::int64_t{1} << lineNo), 0);
        }
    }
}

}  // namespace
}  // namespace ledgertest
