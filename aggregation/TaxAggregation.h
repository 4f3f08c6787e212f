// The journal aggregation of journal mode. Its object is the progress window
// "集計中" itself: the aggregation steps are its operations and move its
// activity bar while they work. It carries the working state of one run: the
// period condition, the taxation class, the engine rule objects it creates
// on first use and the account list of the latest selection.
//
// The steps report success as 1 and failure as 0. The amount arithmetic
// raises AmountOverflow (aggregation/TaxTotals.h) out of any step whose
// figures would reach the amount limit; no step catches it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "aggregation/AccountClasses.h"
#include "aggregation/Amount.h"
#include "aggregation/ConditionLists.h"
#include "aggregation/ProgressWindow.h"
#include "aggregation/TaxTotals.h"
#include "engine/ClRuleGenkashokyaku.h"
#include "engine/ClRuleKamoku.h"
#include "engine/ClRuleShiwake.h"
#include "engine/ClRuleShohizei.h"
#include "engine/ClRuleShohizeiShinkoku.h"
#include "engine/KamokuRecords.h"
#include "engine/Records.h"
#include "engine/StBUMONINFO.h"
#include "engine/StFINDINFO.h"
#include "engine/TaxReportRecords.h"

class ClSetBumon;

class TaxAggregation : public ProgressWindow {
public:
    TaxAggregation();
    ~TaxAggregation() override;

    // Rebuilds m_accountList with the accounts of selection 1 (sales classes),
    // 2 (corporate refund statement) or 3 (individual refund statement),
    // in the engine's walk order, leaving out excluded accounts.
    void BuildAccountList(int selection);

    // The four steps below in the run's order, the overall bar advanced by a
    // quarter before each and filled after the last (no-ops while no
    // window is shown). True when every step was done and the engine
    // reported no error.
    bool SumAllSteps(StTAXREPORTRATEINFO* rates, StTAXREPORTBUSINESSTYPEINFO* businessTypes,
                     OldRateSales& oldRateSales, RefundDetailTotals& refund, const StDATAINFO& record,
                     const StSHOHIZEIINFO& settings);

    // Step 1: the engine's return figures of the period per rate (slots 0..2:
    // 8 %, 5 %, 3 %) and per business type, then the securities figure of the
    // three rate slots scaled back by 20. The arrays hold one rate record and
    // six business-type records per rate the settings set reports. 0 when the
    // settings set or the rule object is missing, or when the engine reports
    // fewer than three rates (the arrays are then left untouched).
    int SumTaxByRate(StTAXREPORTRATEINFO* rates, StTAXREPORTBUSINESSTYPEINFO* businessTypes);
    // Step 2: adds the sales-class accounts' amounts at 5 % and 3 % to
    // oldRateSales[0] and [1]. 0 when the rule object cannot be created.
    int SumOldRateSales(OldRateSales& oldRateSales, const StSHOHIZEIINFO& settings);
    // Step 3: the corporate refund-statement rows (settled amounts and their
    // part that is no taxable purchase) and the fixed and deferred assets
    // acquired in the period. 1 when done or when the company is no
    // corporation; 0 when a pass had to stop (what was added stays).
    int SumCorporateRefundDetails(RefundDetailRow& goodsPurchases, RefundDetailRow& sellingAdminExpenses,
                                  RefundDetailRow& nonOperatingExpenses, RefundDetailRow& otherProfitLoss,
                                  std::int64_t& fixedAssets, std::int64_t& deferredAssets,
                                  const StDATAINFO& record, const StSHOHIZEIINFO& settings);
    // Step 4: the individual refund-statement rows by kind of income. 1 when
    // done or when the company is no individual; 0 when a pass had to stop.
    int SumIndividualRefundDetails(RefundDetailRow& businessPurchases, RefundDetailRow& businessExpenses,
                                   RefundDetailRow& businessFixedAssets, RefundDetailRow& realEstateExpenses,
                                   RefundDetailRow& realEstateFixedAssets, RefundDetailRow& otherPurchases,
                                   RefundDetailRow& otherExpenses, RefundDetailRow& otherFixedAssets,
                                   const StDATAINFO& record, const StSHOHIZEIINFO& settings);

    // Pre-check: the number of journal lines of the period with a side of the
    // business type, into *count. Returns the code registered with
    // ClMsgMgr::SetLastError (0 on success).
    int CountBusinessTypeEntries(std::int32_t businessType, std::int32_t* count);
    // Pre-check: *answer = 1 when the period holds lines at the 10 % rate,
    // else 0 (left unchanged when the rule object cannot be created). The
    // months are not used. Returns the code registered with SetLastError.
    int CheckTenPercentRate(std::int32_t* answer, std::int16_t startMonth = 0, std::int16_t endMonth = 0);
    // Pre-check: 1 when a line of the period has a side of tax class 31..37,
    // else 0 (also when the engine cannot answer).
    int HasUndeterminedImportEntries();
    // Pre-check: the number of interim closing lines (month kind 15) that
    // the period condition leaves out although its range covers the sixth
    // month index, into *count (0 when the range does not cover it or the
    // condition selects them). Returns the code registered with SetLastError.
    int CountLeftOutInterimClosingEntries(std::int32_t* count);

    // The first fatal engine code (below 0) that a step met, 0 when none. A
    // step that meets one still ends, but its figures are incomplete: the
    // driver then shows the engine's message and writes no report.
    int m_nEngineError = 0;

    // The period condition: four entries, zero-filled, built by the driver.
    StFINDINFO m_periodCondition[engine::kPeriodConditionEntries] = {};
    // Taxation class (0 exempt, 1 simplified, 2 general) and main business
    // type, copied by the driver before the aggregation.
    std::uint8_t m_nTaxClassCopy = 0;
    std::uint8_t m_nMainBusinessTypeCopy = 0;

    // Rule objects created and prepared on first use, kept until destruction.
    std::unique_ptr<ClRuleShohizeiShinkoku> m_pShinkokuRule;
    std::unique_ptr<ClRuleShohizei> m_pShohizeiRule;
    std::unique_ptr<ClRuleShiwake> m_pShiwakeRule;
    std::unique_ptr<ClRuleKamoku> m_pKamokuRule;
    std::unique_ptr<ClRuleGenkashokyaku> m_pGenkashokyakuRule;

    // Copies of the account records of the latest BuildAccountList.
    std::vector<StKAMOKUINFO> m_accountList;

protected:
    // Notes a fatal engine code (the first one stays); returns the code.
    int NoteEngineCode(int code);

    // Positions in m_accountList of the accounts with the ID, in list order.
    // A journal pass looks a line's accounts up here instead of comparing
    // every account of the list with every line.
    const std::vector<std::size_t>& AccountsWithId(std::int32_t accountId) const;

    // The rows that the passes of step 3 fill; Row is null for CorporateRow::None.
    struct CorporateRows {
        RefundDetailRow& goodsPurchases;
        RefundDetailRow& sellingAdminExpenses;
        RefundDetailRow& nonOperatingExpenses;
        RefundDetailRow& otherProfitLoss;

        RefundDetailRow* Row(aggregation::CorporateRow row);
    };

    // The passes of step 3. Each is true when it ran to its end.
    // Column 1 from the accounts' totals, walking as many accounts as the
    // engine counts, one tick each.
    bool SumCorporateAccounts(CorporateRows& rows, const StDATAINFO& record, const StSHOHIZEIINFO& settings);
    // Column 2 from the journal, ticking the progress.
    bool SumCorporateJournal(CorporateRows& rows, const StSHOHIZEIINFO& settings);
    // The fixed and deferred assets acquired in the period.
    bool SumCorporateAssets(std::int64_t& fixedAssets, std::int64_t& deferredAssets, const StDATAINFO& record);

    // The individual rows that the passes of step 4 fill.
    struct IndividualRows {
        RefundDetailRow& businessPurchases;
        RefundDetailRow& businessExpenses;
        RefundDetailRow& realEstateExpenses;
        RefundDetailRow& otherPurchases;
        RefundDetailRow& otherExpenses;
    };

    // The passes of step 4. Each is true when it ran to its end; a pass that
    // meets a fatal engine code notes it.
    // Column 1 of the individual rows, once for the whole company (no
    // departments) or once per department, walking the accounts until the
    // engine stops. False only when the departments cannot be walked: an
    // account pass that stops ends the walk of the departments, and what was
    // added stays.
    bool SumIndividualAccountsByDepartment(IndividualRows& rows, const StDATAINFO& record,
                                           const StSHOHIZEIINFO& settings);
    // Column 1 of the individual rows for one department (null: the whole
    // company).
    bool SumIndividualAccounts(StBUMONINFO* department, IndividualRows& rows, const StDATAINFO& record,
                               const StSHOHIZEIINFO& settings);
    // Column 2 of the individual rows from the journal, without ticks.
    bool SumIndividualJournal(IndividualRows& rows, const StDATAINFO& record, const StSHOHIZEIINFO& settings);
    // Column 1 of the business and real-estate fixed-asset rows.
    bool SumIndividualAssets(RefundDetailRow& businessRow, RefundDetailRow& realEstateRow, const StDATAINFO& record);

    // The walks that the passes of both statements share (their bodies are in
    // aggregation/RefundWalks.h).
    //
    // Prepares m_pShiwakeRule's walk over the journal lines of the condition,
    // in the cursor type that fills the sides; the number of lines.
    int ReadyJournalSides(aggregation::JournalCondition& condition);
    // Whether a journal walk moves the activity bar: one tick per line read
    // and one per account of m_accountList for each line.
    enum class JournalTicks { None, PerLineAndAccount };
    // Reads the lines that ReadyJournalSides prepared, at most `lines` of
    // them, stopping at the first code other than 0. For each side of a line
    // that is no taxable purchase (debit side first) calls
    // visit(const JournalSide&, const StKAMOKUINFO&) once per entry of
    // m_accountList with the side's account. The code of the last read, 0
    // when there was none.
    template <class Visit>
    int WalkNonPurchaseSides(int lines, JournalTicks ticks, const StSHOHIZEIINFO& settings, Visit visit);
    // Which code of the engine ends an asset walk early.
    enum class AssetStop { NegativeCode, AnyNonZeroCode };
    // Reads the assets 0 .. count - 1 that the rule has ready, one tick each,
    // until the stop rule ends the walk; calls visit(const StKOTEISHISANINFO&)
    // for every asset that did not end it. The code of the last read, 0 when
    // there was none.
    template <class Visit>
    int WalkAssets(ClRuleGenkashokyaku& rule, int count, AssetStop stop, Visit visit);

    // Read from the period condition.
    std::int32_t StartMonthIndex() const;
    std::int32_t EndMonthIndex() const;
    // The last month index of a summary: 18 when the year-end closing is
    // included, else 15 when the interim closing follows the end index, else
    // the end index.
    std::int32_t SummaryEndIndex() const;
    // A later entry selects the year-end closing (month kind 18).
    bool YearEndClosingIncluded() const;
    // The data has an interim settlement and the range ends with month index 6.
    bool InterimClosingIncluded(const StDATAINFO& record) const;

    // The journal amount of a side: without tax, or with its tax under
    // tax-inclusive bookkeeping.
    static std::int64_t JournalAmount(std::int64_t withoutTax, std::int64_t tax, const StSHOHIZEIINFO& settings);

private:
    std::unordered_map<std::int32_t, std::vector<std::size_t>> m_accountIndex;  // of m_accountList
};
