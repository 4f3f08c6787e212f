// The individual refund statement: amounts routed to business, real-estate
// and other income by the income category and the departments, on small
// ledgers.
#include "tests/aggregation/AggregationLedger.h"

namespace aggregationtest {
namespace {

constexpr std::uint32_t kCash = 0x11000000;

class IndividualRefundTest : public AggregationLedgerTest {
protected:
    void AddAccounts()
    {
        AddAccount({.id = 1, .code = "131", .classCode = kCash});
        AddAccount({.id = 11, .code = "611", .classCode = 0x20804000});
        AddAccount({.id = 21, .code = "721", .classCode = 0x40882004});
        AddAccount({.id = 22, .code = "700", .classCode = 0x40882000, .totalLine = 1});
        AddAccount({.id = 23, .code = "812", .classCode = 0x40844080});
        AddAccount({.id = 24, .code = "791", .classCode = 0x40882008, .balanceSide = 2});
        AddAccount({.id = 25, .code = "792", .classCode = 0x40882010, .balanceSide = 0});
        AddAccount({.id = 26, .code = "793", .classCode = 0x40882020, .exclude1 = 1});
    }
    void Pay(int date, int account, std::int64_t amount, int taxClass, int department = 0, int closing = 0)
    {
        AddLine(date, {.account = account, .department = department, .amount = amount, .taxClass = taxClass},
                {.account = 1, .department = department, .amount = amount}, closing);
    }
    void Receive(int date, int account, std::int64_t amount, int taxClass)
    {
        AddLine(date, {.account = 1, .amount = amount}, {.account = account, .amount = amount, .taxClass = taxClass});
    }
    // Lines without departments: purchases, expenses, a total line, an
    // excluded account, accounts of both balance sides and a closing line.
    void AddJournal()
    {
        Pay(20250110, 11, Yen(100), 24);
        Pay(20250111, 11, Yen(1000), 21);
        Pay(20250112, 21, Yen(50), 0);
        Pay(20250113, 23, Yen(7), 24);
        Pay(20250114, 22, Yen(9), 24);
        Pay(20250115, 26, Yen(5), 24);
        Pay(20250116, 24, Yen(100), 21);
        Receive(20250117, 24, Yen(300), 21);
        Pay(20250118, 25, Yen(100), 21);
        Receive(20250119, 25, Yen(300), 21);
        Pay(20251231, 11, Yen(2), 24, 0, 18);
    }

    int Sum()
    {
        return m_aggregation.SumIndividualRefundDetails(
            m_totals.businessPurchases, m_totals.businessExpenses, m_totals.businessFixedAssets,
            m_totals.realEstateExpenses, m_totals.realEstateFixedAssets, m_totals.otherPurchases,
            m_totals.otherExpenses, m_totals.otherFixedAssets, Record(), Settings());
    }

    RefundDetailTotals m_totals;
};

struct Row {
    std::int64_t settled;
    std::int64_t nonPurchase;
};

void ExpectRow(const char* name, const RefundDetailRow& row, Row expected)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(row.settled, Yen(expected.settled));
    EXPECT_EQ(row.nonPurchase, Yen(expected.nonPurchase));
}

TEST_F(IndividualRefundTest, WithoutDepartmentsEverythingIsBusinessIncome)
{
    struct Case {
        const char* name;
        int incomeCategory;
        std::int64_t businessAssets;
        std::int64_t realEstateAssets;
    };
    const Case cases[] = {
        {"business income only: assets of any income kind", 1, 10 + 20 + 40, 0},
        {"several incomes: no department counts as business", 3, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLedger();
        SetCompany({.periodFrom = 20250101, .periodTo = 20251231, .entityKind = 3,
                    .incomeCategory = c.incomeCategory});
        AddAccounts();
        AddJournal();
        AddAsset(1, 20250301, Yen(10), 1);
        AddAsset(1, 20250302, Yen(20), 2);
        AddAsset(1, 20250303, Yen(40), 3);
        AddAsset(1, 20260101, Yen(80), 1);
        SetMonths(1, 12);
        m_totals = {};
        ASSERT_EQ(Sum(), 1);
        ExpectRow("business purchases", m_totals.businessPurchases, {100 + 1000 + 2, 100 + 2});
        // The credit-side account contributes debit minus credit, the one
        // with no balance side credit minus debit; the total line and the
        // excluded account add nothing to column 1.
        ExpectRow("business expenses", m_totals.businessExpenses, {50 + 7 - 200 + 200, 50 + 7 + 9});
        ExpectRow("business assets", m_totals.businessFixedAssets, {c.businessAssets, 0});
        ExpectRow("real-estate assets", m_totals.realEstateFixedAssets, {c.realEstateAssets, 0});
        ExpectRow("real-estate expenses", m_totals.realEstateExpenses, {0, 0});
        ExpectRow("other purchases", m_totals.otherPurchases, {0, 0});
        ExpectRow("other expenses", m_totals.otherExpenses, {0, 0});
        ExpectRow("other assets", m_totals.otherFixedAssets, {0, 0});
    }
}

TEST_F(IndividualRefundTest, DepartmentsChooseTheIncome)
{
    SetCompany({.periodFrom = 20250101, .periodTo = 20251231, .entityKind = 4, .incomeCategory = 3});
    AddAccounts();
    AddDepartment(1, 0, 0, 1);  // business
    AddDepartment(2, 0, 0, 3);  // real estate
    AddDepartment(3, 1, 0, 2);  // kind 1 without link: business
    AddDepartment(4, 1, 7, 1);  // kind 1 with link, business: business and other
    AddDepartment(5, 0, 0, 2);  // other
    Pay(20250201, 21, Yen(100), 24, 2);
    // A department code that does not exist right after a real-estate line:
    // the line belongs to no department, so to business income.
    Pay(20250202, 21, Yen(5000), 24, 99);
    Pay(20250203, 11, Yen(1000), 24, 2);  // no real-estate purchase row
    Pay(20250204, 21, Yen(10), 24, 3);
    Pay(20250205, 11, Yen(3), 24, 4);
    Pay(20250206, 21, Yen(1), 24, 5);
    Pay(20250207, 11, Yen(20), 24, 1);
    AddAsset(1, 20250301, Yen(40), 3);
    SetMonths(1, 12);

    ASSERT_EQ(Sum(), 1);
    ExpectRow("business purchases", m_totals.businessPurchases, {20 + 3, 20 + 3});
    ExpectRow("other purchases", m_totals.otherPurchases, {3, 3});
    ExpectRow("business expenses", m_totals.businessExpenses, {10, 10 + 5000});
    ExpectRow("real-estate expenses", m_totals.realEstateExpenses, {100, 100});
    ExpectRow("other expenses", m_totals.otherExpenses, {1, 1});
    // An asset of real-estate income kind 3 reaches no row.
    ExpectRow("business assets", m_totals.businessFixedAssets, {0, 0});
    ExpectRow("real-estate assets", m_totals.realEstateFixedAssets, {0, 0});
    ExpectRow("other assets", m_totals.otherFixedAssets, {0, 0});
}

TEST_F(IndividualRefundTest, EachSideCountsForTheIncomeOfItsOwnDepartment)
{
    SetCompany({.periodFrom = 20250101, .periodTo = 20251231, .entityKind = 4, .incomeCategory = 3});
    AddAccounts();
    AddDepartment(1, 0, 0, 1);  // business
    AddDepartment(2, 0, 0, 3);  // real estate
    // A purchase of the business paid by the real-estate expense account:
    // both sides count, the debit added, the credit deducted, each for the
    // income of its own department.
    AddLine(20250301, {.account = 11, .department = 1, .amount = Yen(30), .taxClass = 24},
            {.account = 21, .department = 2, .amount = Yen(30), .taxClass = 24});
    SetMonths(1, 12);

    ASSERT_EQ(Sum(), 1);
    ExpectRow("business purchases", m_totals.businessPurchases, {30, 30});
    ExpectRow("real-estate expenses", m_totals.realEstateExpenses, {-30, -30});
    ExpectRow("business expenses", m_totals.businessExpenses, {0, 0});
    ExpectRow("other purchases", m_totals.otherPurchases, {0, 0});
}

TEST_F(IndividualRefundTest, CorporationsAreLeftAlone)
{
    SetCompany({.periodFrom = 20250101, .periodTo = 20251231, .entityKind = 0, .incomeCategory = 1});
    AddAccounts();
    AddJournal();
    SetMonths(1, 12);
    m_totals.businessPurchases.settled = 1;
    ASSERT_EQ(Sum(), 1);
    EXPECT_EQ(m_totals.businessPurchases.settled, 1);
    EXPECT_EQ(m_totals.businessPurchases.nonPurchase, 0);
    EXPECT_EQ(m_totals.businessExpenses.settled, 0);
}

}  // namespace
}  // namespace aggregationtest
