// The account classes the journal aggregation works with: the three account
// selections, the refund-statement rows an account feeds, the income an
// individual's amount belongs to, and the taxable-purchase tax classes.
#pragma once

#include <cstdint>
#include <span>

#include "engine/StBUMONINFO.h"

namespace aggregation {

// The account selections: 1 the two sales classes (old-rate sales), 2 the
// corporate refund statement, 3 the individual one. Empty for other numbers.
std::span<const std::uint32_t> AccountSelectionCodes(int selection);

// A tax class of a journal side that is no taxable purchase: below 21, 24,
// or 30 and above.
bool IsNoTaxablePurchase(std::uint8_t taxClass);

// Rows of the corporate refund statement.
enum class CorporateRow { None, GoodsPurchases, SellingAdminExpenses, NonOperatingExpenses, OtherProfitLoss };

// The row an account's settled amount goes to: the total line of the cost of
// sales with the other cost-of-sales accounts, and the total lines of the
// three expense classes.
CorporateRow CorporateSettledRow(std::uint32_t classCode, std::uint8_t totalLineFlag);
// The row an account's journal lines go to, by class code alone.
CorporateRow CorporateJournalRow(std::uint32_t classCode);

// Account groups of the individual refund statement.
enum class IndividualGroup { None, Purchases, Expenses };
IndividualGroup IndividualAccountGroup(std::uint32_t classCode);

// The kinds of income an individual's amount goes to; more than one may hold.
struct IncomeRouting {
    bool business = false;
    bool realEstate = false;
    bool other = false;
};

// Routing by the income category (1 business only, 2 real estate only, 3 by
// department) and the department of the amount (null: none).
IncomeRouting RouteIncome(std::uint8_t incomeCategory, const StBUMONINFO* department);

}  // namespace aggregation
