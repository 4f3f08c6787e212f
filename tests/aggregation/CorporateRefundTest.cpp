// The corporate refund statement: settled amounts from the accounts' totals,
// the part that is no taxable purchase from the journal, and the assets
// acquired in the period, on a small ledger.
#include "tests/aggregation/AggregationLedger.h"

namespace aggregationtest {
namespace {

// The class code of account 1, the bank account that is credited in every payment and debited in
// the one receipt.
constexpr std::uint32_t kCash = 0x11000000;

class CorporateRefundTest : public AggregationLedgerTest {
protected:
    // Accounts 10, 20, 30 and 40 are total lines with child accounts linked through parentId.
    // Accounts 50 and 51 each set one of the two exclusion flags.
    void AddAccounts()
    {
        AddAccount({.id = 1, .code = "131", .classCode = kCash});
        AddAccount({.id = 10, .code = "600", .classCode = 0x40884400, .totalLine = 1});
        AddAccount({.id = 12, .code = "601", .classCode = 0x40884401, .parentId = 10});
        AddAccount({.id = 11, .code = "611", .classCode = 0x20804000});
        AddAccount({.id = 20, .code = "700", .classCode = 0x40882000, .totalLine = 1});
        AddAccount({.id = 21, .code = "721", .classCode = 0x40882004, .parentId = 20});
        AddAccount({.id = 30, .code = "800", .classCode = 0x40844000, .totalLine = 1});
        AddAccount({.id = 31, .code = "811", .classCode = 0x40844000, .parentId = 30});
        AddAccount({.id = 40, .code = "900", .classCode = 0x40440000, .totalLine = 1});
        AddAccount({.id = 41, .code = "911", .classCode = 0x40440040, .parentId = 40});
        AddAccount({.id = 50, .code = "612", .classCode = 0x20400000, .exclude1 = 1});
        AddAccount({.id = 51, .code = "613", .classCode = 0x20400000, .exclude2 = 1});
    }
    // A payment from the bank account, booked on one account.
    void Pay(int date, int account, std::int64_t amount, int taxClass, int closing = 0)
    {
        // Debits the account with the given tax class and credits the bank account the same amount
        // with tax class 0.
        AddLine(date, {.account = account, .amount = amount, .taxClass = taxClass}, {.account = 1, .amount = amount},
                closing);
    }
    void AddJournal()
    {
        Pay(20250415, 11, Yen(1000), 21);  // taxable purchase: column 1 only
        // Tax classes 24, 5 and 35 are outside the taxable-purchase range (21 to 29, except 24),
        // so these three also count in the nonPurchase column.
        Pay(20250416, 11, Yen(200), 24);
        Pay(20250417, 11, Yen(30), 5);
        Pay(20250418, 11, Yen(4), 35);
        Pay(20250419, 12, Yen(500), 21);   // reaches the cost-of-sales total line only
        Pay(20250420, 21, Yen(80), 24);    // sub-class: column 2 only, column 1 through its total line
        Pay(20250421, 20, Yen(7), 0);      // posted on the total line itself
        Pay(20250422, 31, Yen(60), 0);
        Pay(20250423, 41, Yen(9), 21);
        // A credit of 3 to account 41 is deducted. Its row settles 9 - 3 = 6, and because only the
        // class 24 credit is no taxable purchase, its nonPurchase is -3.
        AddLine(20250424, {.account = 1, .amount = Yen(3)}, {.account = 41, .amount = Yen(3), .taxClass = 24});
        Pay(20250425, 50, Yen(1000), 24);  // excluded account
        Pay(20250426, 51, Yen(100), 24);   // second exclusion flag: column 2 still counts
        // Both sides on the same account.
        AddLine(20250427, {.account = 11, .amount = Yen(5), .taxClass = 24},
                {.account = 11, .amount = Yen(2), .taxClass = 24});
        // The year-end line (closing 18) on the last day of the period counts only when the chosen
        // months include the year-end closing.
        Pay(20260331, 11, Yen(2), 24, 18);  // year-end closing
    }

    int Sum(const StDATAINFO& record, const StSHOHIZEIINFO& settings)
    {
        // The six totals are filled through references. Every test here expects a return of 1 when
        // no overflow occurs.
        return m_aggregation.SumCorporateRefundDetails(m_totals.goodsPurchases, m_totals.sellingAdminExpenses,
                                                       m_totals.nonOperatingExpenses, m_totals.otherProfitLoss,
                                                       m_totals.fixedAssets, m_totals.deferredAssets, record,
                                                       settings);
    }
    // Reads the record and tax settings anew from the ledger on each call.
    int Sum() { return Sum(Record(), Settings()); }

    RefundDetailTotals m_totals;
};

void ExpectRow(const RefundDetailRow& row, std::int64_t settled, std::int64_t nonPurchase)
{
    EXPECT_EQ(row.settled, settled);
    EXPECT_EQ(row.nonPurchase, nonPurchase);
}

TEST_F(CorporateRefundTest, RowsOfTheWholeYearWithTheYearEndClosing)
{
    SetCompany({});
    AddAccounts();
    AddJournal();
    AddAsset(9, 20251015, Yen(300));
    AddAsset(1, 20250901, Yen(1200));
    AddAsset(1, 20250331, Yen(77));  // the day before the period
    AddAsset(1, 20260401, Yen(88));
    SetMonths(4, 3);

    // In the goods row, 3 is 5 - 2 from the line with both sides on account 11. The 1000 on
    // account 50 (exclude1) counts in neither column, and the 100 on account 51 (exclude2) counts
    // only in nonPurchase.
    ASSERT_EQ(Sum(), 1);
    {
        SCOPED_TRACE("goods purchases");
        ExpectRow(m_totals.goodsPurchases, Yen(500 + 1000 + 200 + 30 + 4 + 3 + 2), Yen(200 + 30 + 4 + 100 + 3 + 2));
    }
    {
        SCOPED_TRACE("selling and administrative expenses");
        ExpectRow(m_totals.sellingAdminExpenses, Yen(87), Yen(87));
    }
    {
        SCOPED_TRACE("non-operating expenses");
        ExpectRow(m_totals.nonOperatingExpenses, Yen(60), Yen(60));
    }
    {
        SCOPED_TRACE("other");
        ExpectRow(m_totals.otherProfitLoss, Yen(6), Yen(-3));
    }
    // Only the kind 1 asset of 2025-09-01 lies inside the period; the ones dated 2025-03-31 and
    // 2026-04-01 fall outside. The kind 9 asset fills deferredAssets.
    EXPECT_EQ(m_totals.fixedAssets, Yen(1200));
    EXPECT_EQ(m_totals.deferredAssets, Yen(300));
    // The individual rows are not touched.
    ExpectRow(m_totals.businessExpenses, 0, 0);
    EXPECT_EQ(m_aggregation.m_accountList.size(), 9u);
}

TEST_F(CorporateRefundTest, MonthsWithoutTheYearEndClosing)
{
    SetCompany({});
    AddAccounts();
    AddJournal();
    AddAsset(1, 20250901, Yen(1200));
    AddAsset(9, 20251015, Yen(300));
    // Months 4 to 9 leave out the year-end payment of 2 and the October kind 9 asset, but keep the
    // September fixed asset.
    SetMonths(4, 9);

    ASSERT_EQ(Sum(), 1);
    ExpectRow(m_totals.goodsPurchases, Yen(500 + 1000 + 200 + 30 + 4 + 3), Yen(200 + 30 + 4 + 100 + 3));
    EXPECT_EQ(m_totals.fixedAssets, Yen(1200));
    EXPECT_EQ(m_totals.deferredAssets, 0);
}

TEST_F(CorporateRefundTest, ClosingsOfAShortPeriodAndOfTheInterimSettlement)
{
    struct Case {
        const char* name;
        Company company;
        int startMonth;
        int endMonth;
        std::int64_t goods;  // yen, both columns
    };
    // The interim line (closing 15) counts when the company has interim 1. The year-end line
    // (closing 18) counts when the period itself ends in month 9. Each case adds the lines that
    // apply to the ordinary 10 yen.
    const Case cases[] = {
        {"twelve months, first half with the interim closing", {.interim = 1}, 4, 9, 10 + 4},
        {"six-month period with its year-end closing", {.periodTo = 20250930}, 4, 9, 10 + 2},
        {"six-month period with both closings", {.periodTo = 20250930, .interim = 1}, 4, 9, 10 + 4 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLedger();
        SetCompany(c.company);
        AddAccounts();
        Pay(20250601, 11, Yen(10), 24);
        Pay(20250930, 11, Yen(4), 24, 15);
        Pay(20250930, 11, Yen(2), 24, 18);
        AddAsset(1, 20250930, Yen(1));
        SetMonths(c.startMonth, c.endMonth);
        // Clears the totals left by the previous case, because Sum adds into them.
        m_totals = {};
        ASSERT_EQ(Sum(), 1);
        ExpectRow(m_totals.goodsPurchases, Yen(c.goods), Yen(c.goods));
        EXPECT_EQ(m_totals.fixedAssets, Yen(1)) << "the upper date is the last day of month 6";
    }
}

TEST_F(CorporateRefundTest, TaxInclusiveBookkeepingCountsTheTax)
{
    // With tax-inclusive bookkeeping the 8 yen tax is counted on top of the 100 yen amount, giving
    // 108; without it, 100.
    for (const int taxInclusive : {0, 1}) {
        SCOPED_TRACE(taxInclusive);
        ResetLedger();
        SetCompany({.taxInclusive = taxInclusive});
        AddAccounts();
        AddLine(20250415, {.account = 11, .amount = Yen(100), .tax = Yen(8), .taxClass = 24},
                {.account = 1, .amount = Yen(108)});
        SetMonths(4, 3);
        m_totals = {};
        ASSERT_EQ(Sum(), 1);
        const std::int64_t expected = taxInclusive ? Yen(108) : Yen(100);
        ExpectRow(m_totals.goodsPurchases, expected, expected);
    }
}

TEST_F(CorporateRefundTest, AssetsStartAtThePeriodsFirstDate)
{
    // The first accounting month begins on 1 April, the period on 15 April.
    SetCompany({.periodFrom = 20250415});
    AddAccounts();
    // This date is in month 4 but before the period's first date, so it is not counted; the kind 9
    // asset dated the day before is left out too.
    AddAsset(1, 20250410, Yen(1));
    AddAsset(1, 20250415, Yen(20));
    AddAsset(9, 20250414, Yen(300));
    SetMonths(4, 3);
    ASSERT_EQ(Sum(), 1);
    EXPECT_EQ(m_totals.fixedAssets, Yen(20));
    EXPECT_EQ(m_totals.deferredAssets, 0);
}

TEST_F(CorporateRefundTest, IndividualsAreLeftAlone)
{
    // For entity kind 3, Sum returns 1 and writes nothing: the preset 1 stays, the other fields
    // stay 0, and no accounts are listed.
    SetCompany({.entityKind = 3});
    AddAccounts();
    AddJournal();
    AddAsset(1, 20250901, Yen(1200));
    SetMonths(4, 3);
    m_totals.goodsPurchases.settled = 1;
    ASSERT_EQ(Sum(), 1);
    ExpectRow(m_totals.goodsPurchases, 1, 0);
    EXPECT_EQ(m_totals.fixedAssets, 0);
    EXPECT_TRUE(m_aggregation.m_accountList.empty());
}

TEST_F(CorporateRefundTest, FiguresAtTheLimitRaiseTheOverflowError)
{
    SetCompany({});
    AddAccounts();
    // Each payment is six tenths of kAmountLimit, so the second one pushes the goods total past
    // the limit and Sum throws.
    Pay(20250415, 11, 6 * (kAmountLimit / 10), 24);
    Pay(20250416, 11, 6 * (kAmountLimit / 10), 24);
    SetMonths(4, 3);
    EXPECT_THROW(Sum(), AmountOverflow);
}

}  // namespace
}  // namespace aggregationtest
