// Steps 1 and 2 of the aggregation: the engine's figures per rate and per
// business type, and the old-rate sales.
#include <cstring>

#include "aggregation/RulePreparation.h"
#include "aggregation/TaxAggregation.h"
#include "engine/ClSetBase.h"
#include "engine/EngineTypes.h"

using namespace aggregation;

namespace {

// Rates of the rate slots 0, 1 and 2, in hundredths of a percent.
constexpr std::uint32_t kSlotRates[] = {800, 500, 300};
constexpr int kRateSlots = 3;
constexpr int kBusinessTypes = 6;
// The engine returns the securities figure at 5 % of the amount.
constexpr std::int32_t kSecuritiesScale = 20;

// The old-rate passes: 5 % into element 0, 3 % into element 1.
constexpr int kOldRates[] = {500, 300};
constexpr int kSummaryByRate = 2;

// Two NUL-terminated codes of at most the field's size are the same bytes.
bool SameCode(const char (&a)[16], const char (&b)[16])
{
    const std::size_t length = strnlen(a, sizeof a);
    return length == strnlen(b, sizeof b) && std::memcmp(a, b, length) == 0;
}

}  // namespace

int TaxAggregation::SumTaxByRate(StTAXREPORTRATEINFO* rates, StTAXREPORTBUSINESSTYPEINFO* businessTypes)
{
    ClSetShohizei* taxSettings = engine::ConsumptionTaxSet();
    if (taxSettings == nullptr) {
        NoteEngineCode(engine::kCannotCreateObject);
        return 0;
    }
    const auto rateCount = static_cast<std::int16_t>(taxSettings->GetTaxRateCount());
    // The three rates must have their slots; with fewer the arrays (sized by
    // the same count) cannot take them, and the step fails untouched.
    if (rateCount < kRateSlots) {
        return 0;
    }
    for (int s = 0; s < kRateSlots; ++s) {
        rates[s].rate = kSlotRates[s];
    }
    for (int s = 0; s < rateCount; ++s) {
        ProgressSweep();
        for (int t = 1; t <= kBusinessTypes; ++t) {
            StTAXREPORTBUSINESSTYPEINFO& record = businessTypes[s * kBusinessTypes + (t - 1)];
            record.businessType = static_cast<std::uint8_t>(t);
            record.rate = rates[s].rate;
        }
    }
    if (!EnsureRule(m_pShinkokuRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return 0;
    }
    if (NoteEngineCode(m_pShinkokuRule->SumTax(m_nTaxClassCopy, m_periodCondition, rates, businessTypes)) < 0) {
        return 0;
    }
    // The slots with a rate get their securities figure scaled back; a slot
    // beyond them receives no rate and keeps the engine's value.
    for (int s = 0; s < kRateSlots; ++s) {
        rates[s].hikazeiUriageYuuka =
            AmountToRaw(MultiplyAmount(AmountFromRaw(rates[s].hikazeiUriageYuuka), kSecuritiesScale));
    }
    return 1;
}

int TaxAggregation::SumOldRateSales(OldRateSales& oldRateSales, const StSHOHIZEIINFO& settings)
{
    if (!EnsureRule(m_pShohizeiRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return 0;
    }
    ResetActivity(0, 0);
    BuildAccountList(1);
    for (std::size_t pass = 0; pass < oldRateSales.size(); ++pass) {
        NoteEngineCode(m_pShohizeiRule->MoveReady(kSummaryByRate, StartMonthIndex(), SummaryEndIndex(),
                                                  kOldRates[pass], nullptr, settings.byTaxInclusive));
        int count = 0;
        NoteEngineCode(m_pShohizeiRule->GetSumInfoCount(&count));
        for (int i = 0; i < count; ++i) {
            ProgressTick();
            StTAXSUMINFO record{};
            if (NoteEngineCode(m_pShohizeiRule->MoveNext(&record)) != 0) {
                break;
            }
            for (const StKAMOKUINFO& account : m_accountList) {
                ProgressSweep();
                if (SameCode(account.szKamokuCode, record.szKamokuCode)) {
                    oldRateSales[pass] = AccumulateAmount(oldRateSales[pass], record.sumAmount);
                }
            }
        }
        m_pShohizeiRule->MoveFinish();
    }
    ResetActivity(10, 10);
    return 1;
}
