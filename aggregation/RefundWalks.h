// The walks that the passes of both refund statements share: over the sides
// of journal lines that are no taxable purchase, and over the fixed assets
// of a selection. What a statement does with a side or an asset is its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "aggregation/AccountClasses.h"
#include "aggregation/TaxAggregation.h"
#include "engine/EngineTypes.h"

namespace aggregation {

// A walk through the engine ended as it should: its last answer was 0 or the
// end of the data.
inline bool EndOfWalk(int result)
{
    return result == engine::kOk || result == engine::kEndOfData;
}

// One side of a journal line as the refund statements read it. The amount is
// that of TaxAggregation::JournalAmount; a debit adds it to a row, a credit
// deducts it.
struct JournalSide {
    std::int32_t accountId = 0;
    std::int32_t departmentCode = 0;
    std::uint8_t taxClass = 0;
    std::int64_t amount = 0;
    bool credit = false;
};

}  // namespace aggregation

template <class Visit>
int TaxAggregation::WalkNonPurchaseSides(int lines, JournalTicks ticks, const StSHOHIZEIINFO& settings, Visit visit)
{
    int result = 0;
    for (int i = 0; i < lines; ++i) {
        if (ticks == JournalTicks::PerLineAndAccount) {
            ProgressTick();
        }
        StSWKTINFO line{};
        result = NoteEngineCode(m_pShiwakeRule->MoveNext(&line));
        if (result != 0) {
            break;
        }
        // Both amounts are read before either side counts.
        const std::array<aggregation::JournalSide, 2> sides{{
            {line.nDebitKamokuID, line.nDebitBumonCode, line.byDebitZeiKubun,
             JournalAmount(line.debitZeinuki, line.debitZeigaku, settings), false},
            {line.nCreditKamokuID, line.nCreditBumonCode, line.byCreditZeiKubun,
             JournalAmount(line.creditZeinuki, line.creditZeigaku, settings), true},
        }};
        if (ticks == JournalTicks::PerLineAndAccount) {
            // Every account of the list is visited for the line (one tick
            // each); only the line's own accounts can count.
            ProgressTicks(static_cast<std::int64_t>(m_accountList.size()));
        }
        for (const aggregation::JournalSide& side : sides) {
            if (!aggregation::IsNoTaxablePurchase(side.taxClass)) {
                continue;
            }
            for (const std::size_t index : AccountsWithId(side.accountId)) {
                visit(side, m_accountList[index]);
            }
        }
    }
    return result;
}

template <class Visit>
int TaxAggregation::WalkAssets(ClRuleGenkashokyaku& rule, int count, AssetStop stop, Visit visit)
{
    // The three records (3 KB together) live on the heap.
    auto asset = std::make_unique<StKOTEISHISANINFO>();
    auto yearly = std::make_unique<StKOTEINENINFO>();
    auto monthly = std::make_unique<StKOTEITSUKIINFO>();
    int result = 0;
    for (int i = 0; i < count; ++i) {
        ProgressTick();
        *asset = {};
        *yearly = {};
        *monthly = {};
        result = NoteEngineCode(rule.Move(i, asset.get(), yearly.get(), monthly.get()));
        if (stop == AssetStop::AnyNonZeroCode ? result != 0 : result < 0) {
            break;
        }
        visit(*asset);
    }
    return result;
}
