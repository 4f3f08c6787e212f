// Step 3 of the aggregation: the corporate refund statement, in three passes
// (account totals for column 1, journal lines for column 2, fixed assets).
#include <algorithm>
#include <memory>

#include "aggregation/AccountClasses.h"
#include "aggregation/AccountPeriodNet.h"
#include "aggregation/ConditionLists.h"
#include "aggregation/RulePreparation.h"
#include "aggregation/TaxAggregation.h"
#include "engine/ClAccPeriod.h"
#include "engine/ClSetBase.h"
#include "engine/EngineTypes.h"

using namespace aggregation;

namespace {

struct CorporateRows {
    RefundDetailRow& goodsPurchases;
    RefundDetailRow& sellingAdminExpenses;
    RefundDetailRow& nonOperatingExpenses;
    RefundDetailRow& otherProfitLoss;

    RefundDetailRow* Row(CorporateRow row)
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
};

bool EndOfWalk(int result)
{
    return result == engine::kOk || result == engine::kEndOfData;
}

}  // namespace

int TaxAggregation::SumCorporateRefundDetails(RefundDetailRow& goodsPurchases, RefundDetailRow& sellingAdminExpenses,
                                              RefundDetailRow& nonOperatingExpenses, RefundDetailRow& otherProfitLoss,
                                              std::int64_t& fixedAssets, std::int64_t& deferredAssets,
                                              const StDATAINFO& record, const StSHOHIZEIINFO& settings)
{
    if (record.byEntityKind != 0 && record.byEntityKind != 1) {
        return 1;
    }
    CorporateRows rows{goodsPurchases, sellingAdminExpenses, nonOperatingExpenses, otherProfitLoss};
    ResetActivity(0, 0);

    const std::int32_t startIndex = StartMonthIndex();
    const std::int32_t endIndex = EndMonthIndex();
    const bool yearEnd = YearEndClosingIncluded();
    const bool interim = InterimClosingIncluded(record);

    // Account pass: column 1 from the accounts' totals over the period.
    if (!EnsureRule(m_pKamokuRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return 0;
    }
    NoteEngineCode(m_pKamokuRule->MoveReady(1, 0, 0, m_periodCondition, nullptr, 0));
    int count = 0;
    if (NoteEngineCode(m_pKamokuRule->GetSumCount(&count)) != 0) {
        return 0;
    }
    if (NoteEngineCode(m_pKamokuRule->SetMovePos(0)) != 0) {
        return 0;
    }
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
        if (RefundDetailRow* row = rows.Row(CorporateSettledRow(account.dwClassCode, account.byTotalLine))) {
            row->settled = AccumulateAmount(row->settled, settled);
        }
    }
    if (!EndOfWalk(result)) {
        return 0;
    }
    m_pKamokuRule->MoveFinish();

    // Journal pass: column 2 from the lines with a side that is no taxable purchase.
    if (!EnsureRule(m_pShiwakeRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return 0;
    }
    BuildAccountList(2);
    JournalCondition condition(JournalCondition::Kind::NoTaxablePurchase, m_periodCondition);
    int lines = 0;
    NoteEngineCode(m_pShiwakeRule->GetSwkCount(condition.Get(), nullptr, &lines));
    NoteEngineCode(m_pShiwakeRule->MoveReady(condition.Get(), nullptr, nullptr, 4));
    result = 0;
    for (int i = 0; i < lines; ++i) {
        ProgressTick();
        StSWKTINFO line{};
        result = NoteEngineCode(m_pShiwakeRule->MoveNext(&line));
        if (result != 0) {
            break;
        }
        const std::int64_t debit = JournalAmount(line.debitZeinuki, line.debitZeigaku, settings);
        const std::int64_t credit = JournalAmount(line.creditZeinuki, line.creditZeigaku, settings);
        // Every account of the list is visited for the line (one tick each);
        // only the line's own accounts can count.
        ProgressTicks(static_cast<std::int64_t>(m_accountList.size()));
        if (IsNoTaxablePurchase(line.byDebitZeiKubun)) {
            for (const std::size_t index : AccountsWithId(line.nDebitKamokuID)) {
                if (RefundDetailRow* row = rows.Row(CorporateJournalRow(m_accountList[index].dwClassCode))) {
                    row->nonPurchase = AccumulateAmount(row->nonPurchase, debit);
                }
            }
        }
        if (IsNoTaxablePurchase(line.byCreditZeiKubun)) {
            for (const std::size_t index : AccountsWithId(line.nCreditKamokuID)) {
                if (RefundDetailRow* row = rows.Row(CorporateJournalRow(m_accountList[index].dwClassCode))) {
                    row->nonPurchase = DeductAmount(row->nonPurchase, credit);
                }
            }
        }
    }
    if (!EndOfWalk(result)) {
        return 0;
    }
    m_pShiwakeRule->MoveFinish();

    // Asset pass: fixed and deferred assets acquired within the period.
    if (!EnsureRule(m_pGenkashokyakuRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return 0;
    }
    ClAccPeriod* createdPeriod = nullptr;
    if (ClSetData* companyData = engine::CompanyDataSet()) {
        NoteEngineCode(companyData->GetAccPeriod(&createdPeriod));
    }
    std::unique_ptr<ClAccPeriod> period(createdPeriod);
    if (!period) {
        NoteEngineCode(engine::kCannotCreateObject);
        return 0;
    }
    int firstDay = 0;
    int lastDay = 0;
    period->GetPeriodByMonthKind(startIndex, &firstDay, &lastDay);
    const std::int32_t lowerDate = std::max(firstDay, record.nPeriodFrom);
    std::int32_t upperDate = 0;
    firstDay = 0;
    lastDay = 0;
    if (period->GetPeriodByMonthKind(endIndex, &firstDay, &lastDay) == 0) {
        upperDate = lastDay;
    } else if (yearEnd) {
        firstDay = 0;
        lastDay = 0;
        period->GetPeriodByMonthKind(engine::kMonthKindYearEnd, &firstDay, &lastDay);
        upperDate = lastDay;
    }
    AcquisitionDateCondition assetCondition(lowerDate, upperDate);
    NoteEngineCode(m_pGenkashokyakuRule->MoveReady(assetCondition.Get(), 0, 0));
    int assets = 0;
    NoteEngineCode(m_pGenkashokyakuRule->GetCount(&assets));
    auto asset = std::make_unique<StKOTEISHISANINFO>();
    auto yearly = std::make_unique<StKOTEINENINFO>();
    auto monthly = std::make_unique<StKOTEITSUKIINFO>();
    for (int i = 0; i < assets; ++i) {
        ProgressTick();
        *asset = {};
        *yearly = {};
        *monthly = {};
        if (NoteEngineCode(m_pGenkashokyakuRule->Move(i, asset.get(), yearly.get(), monthly.get())) < 0) {
            break;
        }
        std::int64_t& total = asset->nAssetKind == 9 ? deferredAssets : fixedAssets;
        total = AccumulateAmount(total, asset->acquisitionAmount);
    }
    m_pGenkashokyakuRule->MoveFinish();
    return 1;
}
