/*
 * Maps account class codes and tax classes onto the rows and groups of the refund statements, and
 * picks the code list for each account selection. AccountSelectionCodes hands out a whole fixed
 * table as a span, while the row and group functions test one code at a time against the smaller
 * tables through Contains. The two corporate functions treat total lines differently: the settled
 * path needs the total-line flag, and the journal path goes by code alone. RouteIncome does not
 * use the tables; it decides from an income category and an optional department record.
 */
#include "aggregation/AccountClasses.h"

#include <algorithm>
#include <array>

namespace aggregation {

namespace {

constexpr std::array<std::uint32_t, 2> kSalesClasses = {0x40888000, 0x40848000};

// Holds exactly the codes the corporate row functions recognise: the cost-of-sales total and its
// six accounts, the selling-admin total and its five subclasses, the non-operating total, and the
// other total with its two subclasses, which makes 17.
constexpr std::array<std::uint32_t, 17> kCorporateClasses = {
    0x40884400, 0x20804000, 0x20400000, 0x20200000, 0x40882000, 0x40844000, 0x40440000, 0x40440040, 0x40440080,
    0x40882040, 0x40882020, 0x40882010, 0x40882008, 0x40882004, 0x20200040, 0x20400008, 0x20400004,
};

// Holds the same codes as the corporate list, in another order, plus kNonOperatingIndividual,
// which only IndividualAccountGroup accepts.
constexpr std::array<std::uint32_t, 18> kIndividualClasses = {
    0x40884400, 0x20804000, 0x20400000, 0x20200000, 0x40882000, 0x40882040, 0x40882020, 0x40882010, 0x40882008,
    0x40882004, 0x40844000, 0x40844080, 0x40440000, 0x40440080, 0x40440040, 0x20200040, 0x20400008, 0x20400004,
};

// The cost-of-sales total line and the individual cost-of-sales accounts.
constexpr std::uint32_t kCostOfSalesTotal = 0x40884400;
constexpr std::array<std::uint32_t, 6> kCostOfSalesAccounts = {0x20804000, 0x20400000, 0x20400008,
                                                               0x20400004, 0x20200000, 0x20200040};
constexpr std::uint32_t kSellingAdminTotal = 0x40882000;
constexpr std::array<std::uint32_t, 5> kSellingAdminSubclasses = {0x40882004, 0x40882008, 0x40882010, 0x40882020,
                                                                  0x40882040};
constexpr std::uint32_t kNonOperatingTotal = 0x40844000;
constexpr std::uint32_t kNonOperatingIndividual = 0x40844080;
constexpr std::uint32_t kOtherTotal = 0x40440000;
constexpr std::array<std::uint32_t, 2> kOtherSubclasses = {0x40440040, 0x40440080};

// Does a linear search, which is enough for tables of at most 18 codes.
template <std::size_t N>
bool Contains(const std::array<std::uint32_t, N>& codes, std::uint32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool IsCostOfSales(std::uint32_t code)
{
    return code == kCostOfSalesTotal || Contains(kCostOfSalesAccounts, code);
}

bool IsSellingAdmin(std::uint32_t code)
{
    return code == kSellingAdminTotal || Contains(kSellingAdminSubclasses, code);
}

bool IsOther(std::uint32_t code)
{
    return code == kOtherTotal || Contains(kOtherSubclasses, code);
}

}  // namespace

// The spans view constexpr arrays with static storage, so a caller may keep them. An empty span
// comes back for any other number, and ClassCodeCondition asserts against an empty one.
std::span<const std::uint32_t> AccountSelectionCodes(int selection)
{
    switch (selection) {
    case 1:
        return kSalesClasses;
    case 2:
        return kCorporateClasses;
    case 3:
        return kIndividualClasses;
    default:
        return {};
    }
}

bool IsNoTaxablePurchase(std::uint8_t taxClass)
{
    // Tax classes 21 to 23 and 25 to 29 count as taxable purchases. For example, 22 gives false,
    // while 24 and 30 give true. These are the same bounds JournalCondition writes for
    // NoTaxablePurchase.
    return taxClass < 21 || taxClass == 24 || taxClass >= 30;
}

CorporateRow CorporateSettledRow(std::uint32_t classCode, std::uint8_t totalLineFlag)
{
    // Only a flag of exactly 1 marks a total line; any other value is treated as an ordinary
    // account.
    const bool totalLine = totalLineFlag == 1;
    // The cost-of-sales total counts only on a total line, and its six accounts count only off
    // one.
    if (classCode == kCostOfSalesTotal) {
        return totalLine ? CorporateRow::GoodsPurchases : CorporateRow::None;
    }
    if (Contains(kCostOfSalesAccounts, classCode)) {
        return totalLine ? CorporateRow::None : CorporateRow::GoodsPurchases;
    }
    // Selling-admin and other subclasses never reach a row here. Without the flag they stop at
    // this test, and with it they fall to the default of the switch.
    if (!totalLine) {
        return CorporateRow::None;
    }
    switch (classCode) {
    case kSellingAdminTotal:
        return CorporateRow::SellingAdminExpenses;
    case kNonOperatingTotal:
        return CorporateRow::NonOperatingExpenses;
    case kOtherTotal:
        return CorporateRow::OtherProfitLoss;
    default:
        return CorporateRow::None;
    }
}

// The code sets are disjoint, so the order of the tests does not change the result.
// kNonOperatingIndividual gives None here.
CorporateRow CorporateJournalRow(std::uint32_t classCode)
{
    if (IsCostOfSales(classCode)) {
        return CorporateRow::GoodsPurchases;
    }
    if (IsSellingAdmin(classCode)) {
        return CorporateRow::SellingAdminExpenses;
    }
    if (classCode == kNonOperatingTotal) {
        return CorporateRow::NonOperatingExpenses;
    }
    if (IsOther(classCode)) {
        return CorporateRow::OtherProfitLoss;
    }
    return CorporateRow::None;
}

IndividualGroup IndividualAccountGroup(std::uint32_t classCode)
{
    if (IsCostOfSales(classCode)) {
        return IndividualGroup::Purchases;
    }
    // Unlike the corporate journal mapping, the individual non-operating code counts as an
    // expense.
    if (IsSellingAdmin(classCode) || classCode == kNonOperatingTotal || classCode == kNonOperatingIndividual ||
        IsOther(classCode)) {
        return IndividualGroup::Expenses;
    }
    return IndividualGroup::None;
}

IncomeRouting RouteIncome(std::uint8_t incomeCategory, const StBUMONINFO* department)
{
    const bool present = department != nullptr;
    const bool kind1 = present && department->byKind == 1;
    const bool kind1Unlinked = kind1 && department->nLinkValue == 0;
    const bool kind1Linked = kind1 && department->nLinkValue != 0;
    const std::uint8_t incomeKind = present ? department->byIncomeKind : 0;

    IncomeRouting routing;
    // Example: category 3 with a null department gives business only. Category 3 with a kind-1
    // department whose link is 0 also gives business only, whatever its income kind.
    routing.business =
        incomeCategory == 1 || (incomeCategory == 3 && (!present || incomeKind == 1 || kind1Unlinked));
    routing.realEstate = incomeCategory == 2 || (incomeCategory == 3 && present && incomeKind == 3);
    // Example: a kind-1 linked department with income kind 3 under category 3 sets both realEstate
    // and other. A department of another kind with income kind 2 sets only other. Other is never
    // set under categories 1 or 2.
    routing.other = incomeCategory == 3 && present && !kind1Unlinked &&
                    (kind1Linked || (incomeKind != 1 && incomeKind != 3));
    return routing;
}

}  // namespace aggregation
