#include "aggregation/AccountPeriodNet.h"

#include <algorithm>

#include "aggregation/Amount.h"
#include "engine/StFINDINFO.h"  // the closing indexes

std::int64_t AccountPeriodNet(const StKAMOKUSUMINFO& account, std::int32_t startIndex, std::int32_t endIndex,
                              const StSHOHIZEIINFO& settings, bool yearEndClosing, bool interimClosing)
{
    const bool taxIncluded = settings.byTaxInclusive != 0;
    std::int64_t debitTotal = 0;
    std::int64_t creditTotal = 0;
    auto addMonth = [&](int index) {
        debitTotal =
            AccumulateAmount(debitTotal, taxIncluded ? account.debitZeikomi[index] : account.debitZeinuki[index]);
        creditTotal =
            AccumulateAmount(creditTotal, taxIncluded ? account.creditZeikomi[index] : account.creditZeinuki[index]);
    };
    // Indexes 1 to 12 are the months; the closing entries are added by flag
    // only, so that no index outside the arrays is ever read.
    for (std::int32_t m = std::max(startIndex, 1); m <= std::min(endIndex, 12); ++m) {
        addMonth(m);
    }
    if (yearEndClosing) {
        addMonth(engine::kMonthlyIndexYearEnd);
    }
    if (interimClosing) {
        addMonth(engine::kMonthlyIndexInterim);
    }
    if (account.byBalanceSide == 1) {
        return AmountToRaw(SubtractAmounts(AmountFromRaw(debitTotal), AmountFromRaw(creditTotal)));
    }
    return AmountToRaw(SubtractAmounts(AmountFromRaw(creditTotal), AmountFromRaw(debitTotal)));
}
