// Step 3 of the aggregation: the corporate refund statement, in three passes
// (account totals for column 1, journal lines for column 2, fixed assets).
#include <algorithm>
#include <memory>

#include "aggregation/AccountClasses.h"
#include "aggregation/AccountPeriodNet.h"
#include "aggregation/ConditionLists.h"
#include "aggregation/RefundWalks.h"
#include "aggregation/RulePreparation.h"
#include "aggregation/TaxAggregation.h"
#include "engine/ClAccPeriod.h"
#include "engine/ClSetBase.h"
#include "engine/EngineTypes.h"

using namespace aggregation;

namespace {

// Both dates stay 0 unless AcquisitionDates sets them.
struct DateRange {
    std::int32_t lower = 0;
    std::int32_t upper = 0;
};

// The acquisition dates of the corporate assets: from the first day of the
// start month, but not before the period begins, to the last day of the end
// month; when the end month has no days, to the last day of the year-end
// closing if it is included, else 0.
DateRange AcquisitionDates(ClAccPeriod& period, std::int32_t startIndex, std::int32_t endIndex, bool yearEnd,
                           std::int32_t periodFrom)
{
    int firstDay = 0;
    int lastDay = 0;
    // The answer is ignored; a failed lookup leaves firstDay at 0 for std::max to compare against
    // periodFrom.
    period.GetPeriodByMonthKind(startIndex, &firstDay, &lastDay);
    DateRange dates;
    dates.lower = std::max(firstDay, periodFrom);
    // Cleared again because a failed call might not write the outputs.
    firstDay = 0;
    lastDay = 0;
    // Example: if the end-month lookup fails and the year-end closing is excluded, the upper date
    // stays 0.
    if (period.GetPeriodByMonthKind(endIndex, &firstDay, &lastDay) == 0) {
        dates.upper = lastDay;
    } else if (yearEnd) {
        firstDay = 0;
        lastDay = 0;
        period.GetPeriodByMonthKind(engine::kMonthKindYearEnd, &firstDay, &lastDay);
        dates.upper = lastDay;
    }
    return dates;
}

}  // namespace

// Returns null for None, so callers drop the amount.
RefundDetailRow* TaxAggregation::CorporateRows::Row(CorporateRow row)
{
    switch (row) {
    case CorporateRow::GoodsPurchases:
        return &goodsPurchases;
    case CorporateRow::SellingAdminExpenses:
        return &sellingAdminExpenses;
    case CorporateRow::NonOperatingExpenses:
        return &nonOperatingExpenses;
    case CorporateRow::OtherProfitLoss:
        return &otherProfitLoss;
    case CorporateRow::None:
        break;
    }
    return nullptr;
}

int TaxAggregation::SumCorporateRefundDetails(RefundDetailRow& goodsPurchases, RefundDetailRow& sellingAdminExpenses,
                                              RefundDetailRow& nonOperatingExpenses, RefundDetailRow& otherProfitLoss,
                                              std::int64_t& fixedAssets, std::int64_t& deferredAssets,
                                              const StDATAINFO& record, const StSHOHIZEIINFO& settings)
{
    // Other entity kinds return 1, the same value as a completed run, and leave the rows
    // untouched.
    if (record.byEntityKind != 0 && record.byEntityKind != 1) {
        return 1;
    }
    // The rows refer to the caller's objects. Amounts are added onto what they already hold, and
    // nothing here zeroes them.
    CorporateRows rows{goodsPurchases, sellingAdminExpenses, nonOperatingExpenses, otherProfitLoss};
    ResetActivity(0, 0);
    // A pass that stops keeps the later ones from running.
    const bool done = SumCorporateAccounts(rows, record, settings) && SumCorporateJournal(rows, settings) &&
                      SumCorporateAssets(fixedAssets, deferredAssets, record);
    return done ? 1 : 0;
}

bool TaxAggregation::SumCorporateAccounts(CorporateRows& rows, const StDATAINFO& record,
                                          const StSHOHIZEIINFO& settings)
{
    if (!EnsureRule(m_pKamokuRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    // This answer is only noted; the count query that follows decides whether the pass goes on.
    NoteEngineCode(m_pKamokuRule->MoveReady(1, 0, 0, m_periodCondition, nullptr, 0));
    int count = 0;
    if (NoteEngineCode(m_pKamokuRule->GetSumCount(&count)) != 0) {
        return false;
    }
    if (NoteEngineCode(m_pKamokuRule->SetMovePos(0)) != 0) {
        return false;
    }
    const std::int32_t startIndex = StartMonthIndex();
    const std::int32_t endIndex = EndMonthIndex();
    const bool yearEnd = YearEndClosingIncluded();
    const bool interim = InterimClosingIncluded(record);
    int result = 0;
    for (int i = 0; i < count; ++i) {
        ProgressTick();
        StKAMOKUSUMINFO account{};
        result = NoteEngineCode(m_pKamokuRule->MoveNext(&account));
        if (result != 0) {
            break;
        }
        if (account.byExclude1 == 1 || account.byExclude2 == 1) {
            continue;
        }
        // Debit minus credit over the months, whatever the balance side.
        account.byBalanceSide = 1;
        const std::int64_t settled = AccountPeriodNet(account, startIndex, endIndex, settings, yearEnd, interim);
        // Example: a selling-admin total (0x40882000) flagged as a total line adds to
        // sellingAdminExpenses.settled, while the same code without the flag adds nowhere.
        if (RefundDetailRow* row = rows.Row(CorporateSettledRow(account.dwClassCode, account.byTotalLine))) {
            row->settled = AccumulateAmount(row->settled, settled);
        }
    }
    // EndOfWalk judges the last engine answer; MoveFinish runs only when it passes.
    if (!EndOfWalk(result)) {
        return false;
    }
    m_pKamokuRule->MoveFinish();
    return true;
}

bool TaxAggregation::SumCorporateJournal(CorporateRows& rows, const StSHOHIZEIINFO& settings)
{
    if (!EnsureRule(m_pShiwakeRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    // 2 is the number AccountSelectionCodes gives to the corporate class list.
    BuildAccountList(2);
    // The condition stays on the stack for the whole walk because the engine reads its buffers
    // through the pointer.
    JournalCondition condition(JournalCondition::Kind::NoTaxablePurchase, m_periodCondition);
    const int lines = ReadyJournalSides(condition);
    const int result = WalkNonPurchaseSides(
        lines, JournalTicks::PerLineAndAccount, settings, [&rows](const JournalSide& side, const StKAMOKUINFO& account) {
            // Debit sides add and credit sides subtract. Example: a debit of 1000 and a credit of
            // 300 on a selling-admin subclass leave +700. Subclasses count here, though the
            // settled column ignores them.
            if (RefundDetailRow* row = rows.Row(CorporateJournalRow(account.dwClassCode))) {
                row->nonPurchase = side.credit ? DeductAmount(row->nonPurchase, side.amount)
                                               : AccumulateAmount(row->nonPurchase, side.amount);
            }
        });
    if (!EndOfWalk(result)) {
        return false;
    }
    m_pShiwakeRule->MoveFinish();
    return true;
}

bool TaxAggregation::SumCorporateAssets(std::int64_t& fixedAssets, std::int64_t& deferredAssets,
                                        const StDATAINFO& record)
{
    if (!EnsureRule(m_pGenkashokyakuRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    ClAccPeriod* createdPeriod = nullptr;
    // Without a company data set, createdPeriod stays null and the pass fails below.
    if (ClSetData* companyData = engine::CompanyDataSet()) {
        NoteEngineCode(companyData->GetAccPeriod(&createdPeriod));
    }
    // Owns the period object from GetAccPeriod and deletes it on every return.
    std::unique_ptr<ClAccPeriod> period(createdPeriod);
    if (!period) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    const DateRange dates =
        AcquisitionDates(*period, StartMonthIndex(), EndMonthIndex(), YearEndClosingIncluded(), record.nPeriodFrom);
    AcquisitionDateCondition condition(dates.lower, dates.upper);
    NoteEngineCode(m_pGenkashokyakuRule->MoveReady(condition.Get(), 0, 0));
    int assets = 0;
    NoteEngineCode(m_pGenkashokyakuRule->GetCount(&assets));
    // Only an error ends this walk; an asset that answers with the end of
    // the data adds its cleared record, that is nothing.
    WalkAssets(*m_pGenkashokyakuRule, assets, AssetStop::NegativeCode, [&](const StKOTEISHISANINFO& asset) {
        // Asset kind 9 goes to the deferred total; every other kind goes to fixed assets.
        std::int64_t& total = asset.nAssetKind == 9 ? deferredAssets : fixedAssets;
        total = AccumulateAmount(total, asset.acquisitionAmount);
    });
    // The walk's answer is not checked, so once the rule is ready this pass reports success.
    m_pGenkashokyakuRule->MoveFinish();
    return true;
}
