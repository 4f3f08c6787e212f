// The journal-mode figures that are computed before the report is written,
// besides the engine's per-rate records: the old-rate sales and the details
// of the refund statements. Every amount is a signed 64-bit count of
// 1/10000 yen (1 yen = 10000); all fields start at zero.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

// One yen in the amount representation.
inline constexpr std::int64_t kAmountOneYen = 10000;
// Every amount stays below this magnitude (10^14 yen); the amount arithmetic
// raises AmountOverflow for a result that reaches it.
inline constexpr std::int64_t kAmountLimit = 1'000'000'000'000'000'000;

// The overflow error of the amount arithmetic; it carries the value -1.
class AmountOverflow : public std::overflow_error {
public:
    AmountOverflow() : std::overflow_error("amount overflow") {}
    int m_nValue = -1;
};

// Sales of the sales-class accounts at the old rates: element 0 at 5 %,
// element 1 at 3 %.
using OldRateSales = std::array<std::int64_t, 2>;
inline constexpr std::size_t kOldRateSales5 = 0;
inline constexpr std::size_t kOldRateSales3 = 1;

// One row of a refund statement: column 1, the net movement of the row's
// accounts (debit minus credit), and column 2, the part that is no taxable
// purchase.
struct RefundDetailRow {
    std::int64_t settled = 0;
    std::int64_t nonPurchase = 0;
};

// The refund-statement details of both statements. The first four rows and
// the two single amounts form the corporate statement, the eight rows in the
// middle the individual one.
struct RefundDetailTotals {
    // Corporations.
    RefundDetailRow goodsPurchases;
    RefundDetailRow sellingAdminExpenses;
    RefundDetailRow nonOperatingExpenses;
    RefundDetailRow otherProfitLoss;
    // Individuals.
    RefundDetailRow businessPurchases;
    RefundDetailRow businessExpenses;
    RefundDetailRow businessFixedAssets;    // nonPurchase stays 0
    RefundDetailRow realEstateExpenses;
    RefundDetailRow realEstateFixedAssets;  // nonPurchase stays 0
    RefundDetailRow otherPurchases;
    RefundDetailRow otherExpenses;
    RefundDetailRow otherFixedAssets;       // nothing fills it
    // Corporations: fixed assets and deferred assets acquired in the period.
    std::int64_t fixedAssets = 0;
    std::int64_t deferredAssets = 0;
};
