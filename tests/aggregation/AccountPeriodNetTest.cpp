// An account's net movement over the aggregation period: which month
// indexes count, which totals are read, and the sign by balance side.
#include <gtest/gtest.h>

#include "aggregation/AccountPeriodNet.h"
#include "aggregation/Amount.h"

namespace {

constexpr std::int64_t kYen = 10000;

// Month m: debit 100·m yen, credit m yen; the tax-included totals twice that.
StKAMOKUSUMINFO Account(std::uint8_t balanceSide)
{
    StKAMOKUSUMINFO account{};
    account.byBalanceSide = balanceSide;
    for (int m = 1; m < 15; ++m) {
        account.debitZeinuki[m] = 100 * m * kYen;
        account.creditZeinuki[m] = m * kYen;
        account.debitZeikomi[m] = 200 * m * kYen;
        account.creditZeikomi[m] = 2 * m * kYen;
    }
    return account;
}

TEST(AccountPeriodNetTest, MonthsClosingsTotalsAndSign)
{
    struct Case {
        const char* name;
        std::uint8_t balanceSide;
        int start;
        int end;
        bool taxIncluded;
        bool yearEnd;
        bool interim;
        std::int64_t net;  // yen
    };
    // Months 1..12 give debit 7800 and credit 78; each month m gives 99·m net.
    const Case cases[] = {
        {"whole year", 1, 1, 12, false, false, false, 99 * 78},
        {"whole year with the year-end closing", 1, 1, 12, false, true, false, 99 * (78 + 13)},
        {"first half with the interim closing", 1, 1, 6, false, false, true, 99 * (21 + 14)},
        {"short period ending with month 6 and the year-end closing", 1, 1, 6, false, true, false, 99 * (21 + 13)},
        {"both closings", 1, 1, 6, false, true, true, 99 * (21 + 13 + 14)},
        {"tax included totals", 1, 10, 12, true, false, false, 198 * 33},
        {"credit side", 2, 10, 12, false, false, false, -99 * 33},
        {"unknown side counts as credit side", 0, 10, 12, false, false, false, -99 * 33},
        {"end before start: only the closings", 1, 7, 6, false, true, false, 99 * 13},
        {"indexes beyond the months are not read", 1, 0, 20, false, false, false, 99 * 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StSHOHIZEIINFO settings{};
        settings.byTaxInclusive = c.taxIncluded ? 1 : 0;
        EXPECT_EQ(AccountPeriodNet(Account(c.balanceSide), c.start, c.end, settings, c.yearEnd, c.interim),
                  c.net * kYen);
    }
}

TEST(AccountPeriodNetTest, TotalsAtTheLimitRaiseTheOverflowError)
{
    StKAMOKUSUMINFO account{};
    account.byBalanceSide = 1;
    account.debitZeinuki[1] = kAmountLimit - 1;
    account.debitZeinuki[2] = 1;
    EXPECT_THROW(AccountPeriodNet(account, 1, 2, StSHOHIZEIINFO{}, false, false), AmountOverflow);
}

}  // namespace
