/*
 * Holds the journal aggregation's shared state: the selected account list with its id index, the
 * period condition, and the first negative engine code. SumAllSteps runs the four summing steps in
 * a fixed order, advancing the overall bar a quarter between them. Every step runs even after an
 * earlier one fails. BuildAccountList must run before any walk that calls AccountsWithId. The
 * period helpers read the start, end and closing entries from m_periodCondition.
 */
#include "aggregation/TaxAggregation.h"

#include "aggregation/AccountClasses.h"
#include "aggregation/ConditionLists.h"
#include "aggregation/RulePreparation.h"
#include "engine/ClSetKamoku.h"
#include "engine/EngineTypes.h"

using namespace aggregation;

TaxAggregation::TaxAggregation() = default;

TaxAggregation::~TaxAggregation() = default;

// Clears the list and the index first, so an empty selection or a failed walk leaves both empty
// rather than stale.
void TaxAggregation::BuildAccountList(int selection)
{
    m_accountList.clear();
    m_accountIndex.clear();
    const auto classCodes = AccountSelectionCodes(selection);
    ClSetKamoku* accounts = engine::AccountSet();
    if (classCodes.empty()) {
        return;
    }
    if (accounts == nullptr) {
        NoteEngineCode(engine::kCannotCreateObject);
        return;
    }
    ClassCodeCondition condition(classCodes);

    ClCursor* cursor = nullptr;
    int result = NoteEngineCode(accounts->GetCursor(&cursor));
    if (result == 0) {
        result = NoteEngineCode(accounts->ReadyCursor(cursor));
    }
    StKAMOKUINFO record{};
    // Stops on the first nonzero code from any of the three calls, including the code that ends
    // the walk. The record is reset so fields are never carried from one account into the next.
    while (result == 0 && (result = NoteEngineCode(accounts->WalkFind(condition.Get(), &record, cursor))) == 0) {
        ProgressTick();
        if (record.byExclude == 0) {
            m_accountList.push_back(record);
        }
        record = StKAMOKUINFO{};
    }
    accounts->ReleaseCursor(cursor);
    // The index maps each account id to every position holding it, so a repeated id yields several
    // positions.
    for (std::size_t i = 0; i < m_accountList.size(); ++i) {
        m_accountIndex[m_accountList[i].nKamokuID].push_back(i);
    }
    // Leaves the activity bar at 10 with the counter at 10, so the next tick wraps both to 0.
    ResetActivity(10, 10);
}

bool TaxAggregation::SumAllSteps(StTAXREPORTRATEINFO* rates, StTAXREPORTBUSINESSTYPEINFO* businessTypes,
                                 OldRateSales& oldRateSales, RefundDetailTotals& refund, const StDATAINFO& record,
                                 const StSHOHIZEIINFO& settings)
{
    ProgressAdvance(0, 250);
    bool done = SumTaxByRate(rates, businessTypes) != 0;
    ProgressAdvance(250, 500);
    // The step call comes before "&& done" so that it still runs when done is already false.
    done = SumOldRateSales(oldRateSales, settings) != 0 && done;
    ProgressAdvance(500, 750);
    done = SumCorporateRefundDetails(refund.goodsPurchases, refund.sellingAdminExpenses,
                                     refund.nonOperatingExpenses, refund.otherProfitLoss, refund.fixedAssets,
                                     refund.deferredAssets, record, settings) != 0 &&
           done;
    done = SumIndividualRefundDetails(refund.businessPurchases, refund.businessExpenses, refund.businessFixedAssets,
                                      refund.realEstateExpenses, refund.realEstateFixedAssets, refund.otherPurchases,
                                      refund.otherExpenses, refund.otherFixedAssets, record, settings) != 0 &&
           done;
    ProgressAdvance(750, 1000);
    // Also fails when any engine call recorded a negative code, even if every step returned 1.
    return done && m_nEngineError == 0;
}

int TaxAggregation::NoteEngineCode(int code)
{
    // Keeps only the first negative code; zero and positive codes pass through unrecorded.
    if (code < 0 && m_nEngineError == 0) {
        m_nEngineError = code;
    }
    return code;
}

const std::vector<std::size_t>& TaxAggregation::AccountsWithId(std::int32_t accountId) const
{
    // An unknown id gets a shared empty vector, so callers can loop without a check.
    static const std::vector<std::size_t> none;
    const auto it = m_accountIndex.find(accountId);
    return it != m_accountIndex.end() ? it->second : none;
}

// Needs m_pShiwakeRule to exist. It counts the lines and opens the sides cursor on the same
// condition, so the count bounds the walk that follows.
int TaxAggregation::ReadyJournalSides(aggregation::JournalCondition& condition)
{
    int lines = 0;
    NoteEngineCode(m_pShiwakeRule->GetSwkCount(condition.Get(), nullptr, &lines));
    NoteEngineCode(m_pShiwakeRule->MoveReady(condition.Get(), nullptr, nullptr, ClRuleShiwake::kCursorSides));
    return lines;
}

std::int32_t TaxAggregation::StartMonthIndex() const
{
    return m_periodCondition[0].nValue;
}

std::int32_t TaxAggregation::EndMonthIndex() const
{
    return m_periodCondition[1].nValue;
}

std::int32_t TaxAggregation::SummaryEndIndex() const
{
    if (YearEndClosingIncluded()) {
        return engine::kMonthKindYearEnd;
    }
    // When entry 1 links onward, entry 2 holds the closing kind that ends the summary.
    return m_periodCondition[1].nLink != engine::kLinkEnd ? m_periodCondition[2].nValue : EndMonthIndex();
}

bool TaxAggregation::YearEndClosingIncluded() const
{
    // The year-end entry follows the end index directly, or the interim entry.
    for (std::size_t i = 1; i + 1 < engine::kPeriodConditionEntries; ++i) {
        // Entries past the one whose link ends the condition are not part of it.
        if (m_periodCondition[i].nLink == engine::kLinkEnd) {
            break;
        }
        if (m_periodCondition[i + 1].nValue == engine::kMonthKindYearEnd) {
            return true;
        }
    }
    return false;
}

bool TaxAggregation::InterimClosingIncluded(const StDATAINFO& record) const
{
    // Interim closing counts only when the data settles an interim and the period ends at month
    // index 6.
    return record.nInterim == 1 && EndMonthIndex() == 6;
}

std::int64_t TaxAggregation::JournalAmount(std::int64_t withoutTax, std::int64_t tax, const StSHOHIZEIINFO& settings)
{
    // With tax-exclusive settings the net amount is used as it stands; otherwise the net amount
    // and the tax are added through the amount type.
    if (settings.byTaxInclusive == 0) {
        return withoutTax;
    }
    return AmountToRaw(AddAmounts(AmountFromRaw(withoutTax), AmountFromRaw(tax)));
}
