// The account list, the engine's per-rate figures with the securities figure
// scaled back, and the old-rate sales, on small ledgers.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClRuleShohizeiShinkoku.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "tests/aggregation/AggregationLedger.h"

namespace aggregationtest {
namespace {

// Exercises three totals of the aggregation object on small hand-built ledgers: the account list
// built for a selection, the per-rate and per-business-type figures of SumTaxByRate set beside
// what ClRuleShohizeiShinkoku::SumTax gives for the same period, and the 5 % and 3 % sales added
// by SumOldRateSales. Each fixture sets a company, adds accounts and journal lines, then sets the
// months before the call. SumTaxByRate and SumOldRateSales are run after Settings() has been read.
constexpr std::uint32_t kSales = 0x40888000;
constexpr std::uint32_t kSalesOther = 0x40848000;
constexpr std::uint32_t kCash = 0x11000000;

class RateTotalsTest : public AggregationLedgerTest {
protected:
    std::vector<std::string> ListedCodes()
    {
        std::vector<std::string> codes;
        for (const StKAMOKUINFO& account : m_aggregation.m_accountList) {
            codes.emplace_back(account.szKamokuCode);
        }
        return codes;
    }
};

TEST_F(RateTotalsTest, AccountListsKeepTheSelectionsClassesInWalkOrder)
{
    SetCompany({});
    AddAccount({.id = 1, .code = "611", .classCode = 0x20400000});
    AddAccount({.id = 2, .code = "650", .classCode = 0x40844080});
    AddAccount({.id = 3, .code = "721", .classCode = 0x40882004, .exclude1 = 1});
    AddAccount({.id = 4, .code = "511", .classCode = kSales});
    AddAccount({.id = 5, .code = "512", .classCode = kSalesOther, .exclude1 = 1});
    AddAccount({.id = 6, .code = "800", .classCode = 0x40844000, .totalLine = 1});
    AddAccount({.id = 7, .code = "111", .classCode = kCash});

    struct Case {
        int selection;
        std::vector<std::string> codes;
    };
    // Accounts flagged exclude1 (721 and 512) and the kCash account 111 appear in none of these
    // selections; selection 1 takes only 511, selections 2 and 3 take 611 and the totalLine
    // account 800, 3 adds 650, and 4 lists nothing, with codes in the order the accounts were
    // added.
    const Case cases[] = {
        {1, {"511"}},
        {2, {"611", "800"}},
        {3, {"611", "650", "800"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        m_aggregation.BuildAccountList(c.selection);
        EXPECT_EQ(ListedCodes(), c.codes);
    }
    // A new selection replaces the list.
    m_aggregation.BuildAccountList(1);
    // Building the same selection twice still lists 511 once, so each build replaces the list; the
    // activity counter then reads 10.
    m_aggregation.BuildAccountList(1);
    EXPECT_EQ(ListedCodes(), std::vector<std::string>{"511"});
    EXPECT_EQ(m_aggregation.ActivityCounter(), 10);
}

class SumTaxByRateTest : public RateTotalsTest {
protected:
    // Securities sold at each rate: the engine keeps 5 % of the amount.
    void AddSecuritiesLines()
    {
        AddAccount({.id = 1, .code = "131", .classCode = kCash});
        AddAccount({.id = 2, .code = "190", .classCode = kCash});
        AddLine(20250410, {.account = 1, .amount = Yen(100)},
                {.account = 2, .amount = Yen(100), .taxClass = 7, .rate = 800});
        // On the debit side the sale is reversed: a negative figure.
        AddLine(20250411, {.account = 2, .amount = Yen(40), .taxClass = 7, .rate = 500},
                {.account = 1, .amount = Yen(40)});
        AddLine(20250412, {.account = 1, .amount = Yen(20)},
                {.account = 2, .amount = Yen(20), .taxClass = 7, .rate = 300});
        AddLine(20250413, {.account = 1, .amount = Yen(108)},
                {.account = 2, .amount = Yen(100), .tax = Yen(8), .taxClass = 1, .rate = 800, .businessType = 2});
    }

    // The period, and the settings set selected for the data as the run's
    // reading of the tax settings leaves it.
    void Prepare(int startMonth, int endMonth)
    {
        SetMonths(startMonth, endMonth);
        Settings();
    }

    // Four rate slots; the 24 business-type records are six per slot, record s*6 + (t-1) holding
    // business type t of slot s.
    std::array<StTAXREPORTRATEINFO, 4> m_rates{};
    std::array<StTAXREPORTBUSINESSTYPEINFO, 24> m_businessTypes{};
};

TEST_F(SumTaxByRateTest, SecuritiesFigureOfTheThreeRateSlotsIsScaledBackByTwenty)
{
    SetCompany({});
    AddSecuritiesLines();
    Prepare(4, 3);
    // Matches the 2 passed to rule.SumTax below, so both sums are asked for the same figures.
    m_aggregation.m_nTaxClassCopy = 2;

    // What the engine itself gives for the same period.
    std::array<StTAXREPORTRATEINFO, 4> engineRates{};
    std::array<StTAXREPORTBUSINESSTYPEINFO, 24> engineTypes{};
    engineRates[0].rate = 800;
    engineRates[1].rate = 500;
    engineRates[2].rate = 300;
    ClRuleShohizeiShinkoku rule;
    rule.SetCurDataID("D1");
    // The 100 sold at 800 leaves 5 in the engine's slot 0, 5 % of the amount.
    ASSERT_EQ(rule.SumTax(2, m_aggregation.m_periodCondition, engineRates.data(), engineTypes.data()), 0);
    ASSERT_EQ(+engineRates[0].hikazeiUriageYuuka, Yen(5));

    // SumTaxByRate answers 1 and multiplies the securities figure of the first three slots by 20:
    // 5 becomes 100, the reversed 40 at 500 (engine -2) becomes -40, and the 20 at 300 (engine 1)
    // becomes 20; slot 3 stays as the engine gives it.
    ASSERT_EQ(m_aggregation.SumTaxByRate(m_rates.data(), m_businessTypes.data()), 1);
    EXPECT_EQ(+m_rates[0].hikazeiUriageYuuka, Yen(100));
    EXPECT_EQ(+m_rates[1].hikazeiUriageYuuka, Yen(-40));
    EXPECT_EQ(+m_rates[2].hikazeiUriageYuuka, Yen(20));
    EXPECT_EQ(+m_rates[3].hikazeiUriageYuuka, +engineRates[3].hikazeiUriageYuuka);
    // The taxable figure of slot 0 comes from the business-type-2 line alone, 100 net of its 8 of
    // tax.
    EXPECT_EQ(+m_rates[0].kazeiUriageZeinuki, Yen(100));

    const std::uint32_t rates[] = {800, 500, 300, 0};
    // Every slot and each of its six records carry the slot's rate, slot 3 at 0, and each record
    // its business type 1 to 6; record 1, slot 0 type 2, holds the 4/13 line's 100 and 108.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(+m_rates[s].rate, rates[s]);
        for (int t = 1; t <= 6; ++t) {
            SCOPED_TRACE(testing::Message() << "slot " << s << ", business type " << t);
            const StTAXREPORTBUSINESSTYPEINFO& record = m_businessTypes[s * 6 + (t - 1)];
            EXPECT_EQ(+record.rate, rates[s]);
            EXPECT_EQ(+record.businessType, t);
        }
    }
    EXPECT_EQ(+m_businessTypes[1].uriageZeinuki, Yen(100));
    EXPECT_EQ(+m_businessTypes[1].uriageZeikomi, Yen(108));
}

TEST_F(SumTaxByRateTest, RateCountsBelowThreeFailWithoutTouchingTheArrays)
{
    SetCompany({.rateCount = 2});
    AddSecuritiesLines();
    Prepare(4, 3);
    // With a rate count of 2 the call answers 0 and leaves every slot and record zero.
    EXPECT_EQ(m_aggregation.SumTaxByRate(m_rates.data(), m_businessTypes.data()), 0);
    for (const StTAXREPORTRATEINFO& slot : m_rates) {
        EXPECT_EQ(+slot.rate, 0u);
        EXPECT_EQ(+slot.hikazeiUriageYuuka, 0);
    }
    for (const StTAXREPORTBUSINESSTYPEINFO& record : m_businessTypes) {
        EXPECT_EQ(+record.businessType, 0);
    }
}

TEST_F(SumTaxByRateTest, ThreeRatesScaleAllThreeSlots)
{
    SetCompany({.rateCount = 3});
    AddSecuritiesLines();
    Prepare(4, 3);
    ASSERT_EQ(m_aggregation.SumTaxByRate(m_rates.data(), m_businessTypes.data()), 1);
    EXPECT_EQ(+m_rates[0].hikazeiUriageYuuka, Yen(100));
    EXPECT_EQ(+m_rates[1].hikazeiUriageYuuka, Yen(-40));
    EXPECT_EQ(+m_rates[2].hikazeiUriageYuuka, Yen(20));
    // Record 18 is the first of slot 3: with three rates the fourth slot gets no records, while
    // the default company of the first test fills all four slots.
    EXPECT_EQ(m_businessTypes[3 * 6].businessType, 0) << "no business-type record beyond the three rates";
}

TEST_F(SumTaxByRateTest, ScaledFigureAtTheLimitRaisesTheOverflowError)
{
    SetCompany({});
    AddAccount({.id = 1, .code = "131", .classCode = kCash});
    AddAccount({.id = 2, .code = "190", .classCode = kCash});
    // 5 % of the amount is 10^17; twenty times that reaches the limit.
    AddLine(20250410, {.account = 1, .amount = 2 * kAmountLimit},
            {.account = 2, .amount = 2 * kAmountLimit, .taxClass = 7, .rate = 800});
    Prepare(4, 3);
    // The overflow leaves SumTaxByRate as an AmountOverflow exception, not as a return code.
    EXPECT_THROW(m_aggregation.SumTaxByRate(m_rates.data(), m_businessTypes.data()), AmountOverflow);
}

class OldRateSalesTest : public RateTotalsTest {
protected:
    // Accounts 4 and 6 share code 511; the 500 sales of accounts 4, 5 and 6 make 1000 + 300 + 50 =
    // 1350, the 300 sale of account 4 makes 200, and the 800 sale and account 7's sale add to
    // neither total.
    void SetUpSales(const Company& company)
    {
        SetCompany(company);
        AddAccount({.id = 1, .code = "131", .classCode = kCash});
        AddAccount({.id = 4, .code = "511", .classCode = kSales, .balanceSide = 2});
        AddAccount({.id = 5, .code = "512", .classCode = kSalesOther, .balanceSide = 2});
        // Same code as a sales account, but not of a sales class.
        AddAccount({.id = 6, .code = "511", .classCode = kCash});
        AddAccount({.id = 7, .code = "599", .classCode = kCash});
        Sale(20250415, 4, Yen(1000), 500);
        Sale(20250416, 5, Yen(300), 500);
        Sale(20250417, 6, Yen(50), 500);
        Sale(20250418, 7, Yen(7), 500);
        Sale(20250510, 4, Yen(200), 300);
        Sale(20250511, 4, Yen(99999), 800);
    }
    void Sale(int date, int account, std::int64_t amount, int rate, int closing = 0)
    {
        AddLine(date, {.account = 1, .amount = amount},
                {.account = account, .amount = amount, .taxClass = 1, .rate = rate}, closing);
    }

    OldRateSales m_sales{};
};

TEST_F(OldRateSalesTest, SalesAccountsAddTheirAmountsAtFiveAndThreePercent)
{
    SetUpSales({});
    // This 30 at 300 with closing 18 joins the 3 % total only when the months reach the period's
    // end: 230 for April to March, 200 for April to September.
    Sale(20260331, 4, Yen(30), 300, 18);
    struct Case {
        const char* name;
        int startMonth;
        int endMonth;
        OldRateSales expected;
    };
    const Case cases[] = {
        // The record of account 6 carries the code of account 4 and adds too;
        // account 7's code is in no sales account and adds nothing.
        {"whole year with the year-end closing", 4, 3, {Yen(1350), Yen(230)}},
        {"months without the year-end closing", 4, 9, {Yen(1350), Yen(200)}},
        {"months without any sale", 10, 12, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMonths(c.startMonth, c.endMonth);
        OldRateSales sales{};
        ASSERT_EQ(m_aggregation.SumOldRateSales(sales, Settings()), 1);
        EXPECT_EQ(sales, c.expected);
        EXPECT_EQ(m_aggregation.ActivityCounter(), 10);
    }
}

TEST_F(OldRateSalesTest, AmountsAccumulateOntoWhatTheTotalsHold)
{
    SetUpSales({});
    SetMonths(4, 3);
    m_sales = {Yen(1), Yen(2)};
    ASSERT_EQ(m_aggregation.SumOldRateSales(m_sales, Settings()), 1);
    // The totals are added to, not reset: {1, 2} plus {1350, 200} gives {1351, 202}.
    EXPECT_EQ(m_sales, (OldRateSales{Yen(1351), Yen(202)}));
}

TEST_F(OldRateSalesTest, InterimClosingEndsTheRangeOfTheFirstHalf)
{
    SetUpSales({.interim = 1});
    // With the interim flag, April to September takes the closing-15 line (200 + 15 = 215) but
    // still leaves out the closing-18 one.
    Sale(20250930, 4, Yen(15), 300, 15);
    Sale(20260331, 4, Yen(30), 300, 18);
    SetMonths(4, 9);
    ASSERT_EQ(m_aggregation.SumOldRateSales(m_sales, Settings()), 1);
    EXPECT_EQ(m_sales, (OldRateSales{Yen(1350), Yen(215)}));
}

TEST_F(OldRateSalesTest, TaxInclusiveBookkeepingAddsTheTax)
{
    SetCompany({.taxInclusive = 1});
    AddAccount({.id = 1, .code = "131", .classCode = kCash});
    AddAccount({.id = 4, .code = "511", .classCode = kSales, .balanceSide = 2});
    AddLine(20250415, {.account = 1, .amount = Yen(105)},
            {.account = 4, .amount = Yen(100), .tax = Yen(5), .taxClass = 1, .rate = 500});
    SetMonths(4, 3);
    ASSERT_EQ(m_aggregation.SumOldRateSales(m_sales, Settings()), 1);
    // In tax-inclusive bookkeeping the 5 % total takes the 100 with its 5 of tax, 105.
    EXPECT_EQ(m_sales, (OldRateSales{Yen(105), 0}));
}

TEST_F(OldRateSalesTest, ActivityBarOfTheWindowEndsFull)
{
    // Installs a memory window system fed from the answers file and puts the previous one back
    // when the test's scope ends.
    struct MemoryWindows {
        MemoryWindows()
            : previous(platform::InstallWindowSystem(
                  std::make_unique<platform::MemoryWindowSystem>(platform::AnswersFile())))
        {
        }
        ~MemoryWindows() { platform::InstallWindowSystem(std::move(previous)); }
        std::unique_ptr<platform::WindowSystem> previous;
    } windows;
    SetUpSales({});
    SetMonths(4, 3);
    {
        TaxAggregation aggregation;
        // This aggregation is not the fixture's, so it copies the fixture aggregation's period
        // condition before Create.
        std::memcpy(aggregation.m_periodCondition, m_aggregation.m_periodCondition,
                    sizeof aggregation.m_periodCondition);
        ASSERT_TRUE(aggregation.Create());
        aggregation.Show();
        ASSERT_EQ(aggregation.SumOldRateSales(m_sales, Settings()), 1);
        // The window's progress bar stands at 10, the value ActivityCounter gives without a
        // window.
        EXPECT_EQ(aggregation.Window()->ProgressGetPos(1024), 10);
        EXPECT_EQ(m_sales, (OldRateSales{Yen(1350), Yen(200)}));
        aggregation.Close();
    }
}

}  // namespace
}  // namespace aggregationtest
