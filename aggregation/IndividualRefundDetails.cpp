// Step 4 of the aggregation: the individual refund statement, in three passes
// (account totals per department for column 1, journal lines for column 2,
// fixed assets), routed to business, real-estate and other income.
#include <memory>

#include "aggregation/AccountClasses.h"
#include "aggregation/AccountPeriodNet.h"
#include "aggregation/ConditionLists.h"
#include "aggregation/RefundWalks.h"
#include "aggregation/RulePreparation.h"
#include "aggregation/TaxAggregation.h"
#include "engine/ClAccPeriod.h"
#include "engine/ClSetBase.h"
#include "engine/ClSetBumon.h"
#include "engine/EngineTypes.h"

using namespace aggregation;

namespace {

// Releases a department cursor on every way out, errors included.
class DepartmentCursor {
public:
    DepartmentCursor(ClSetBumon* departments, ClCursor* cursor) : m_pDepartments(departments), m_pCursor(cursor) {}
    // Releases through Release, which does nothing after a first explicit call.
    ~DepartmentCursor() { Release(); }
    DepartmentCursor(const DepartmentCursor&) = delete;
    DepartmentCursor& operator=(const DepartmentCursor&) = delete;

    void Release()
    {
        if (m_pDepartments != nullptr) {
            m_pDepartments->ReleaseCursor(m_pCursor);
            // Clearing the set pointer makes the release happen at most once.
            m_pDepartments = nullptr;
        }
    }

private:
    ClSetBumon* m_pDepartments;
    ClCursor* m_pCursor;
};

// Adds (or subtracts) an amount to one column of every row of the account's
// group that the routing lets through. Purchases have no real-estate row.
template <class Rows>
void AddToIncomeRows(Rows& rows, IndividualGroup group, const IncomeRouting& routing, std::int64_t amount,
                     std::int64_t RefundDetailRow::*column, bool subtract)
{
    // column is a pointer to a member, so one routine serves both the settled and the nonPurchase
    // column.
    auto add = [&](RefundDetailRow& row) {
        row.*column = subtract ? DeductAmount(row.*column, amount) : AccumulateAmount(row.*column, amount);
    };
    // Example: an expense routed to business and other adds the same amount to both
    // businessExpenses and otherExpenses. Group None adds nothing.
    if (group == IndividualGroup::Purchases) {
        if (routing.business) {
            add(rows.businessPurchases);
        }
        if (routing.other) {
            add(rows.otherPurchases);
        }
    } else if (group == IndividualGroup::Expenses) {
        if (routing.business) {
            add(rows.businessExpenses);
        }
        if (routing.realEstate) {
            add(rows.realEstateExpenses);
        }
        if (routing.other) {
            add(rows.otherExpenses);
        }
    }
}

// The department of a journal side: the record cleared and looked up by its
// code; none when the data keeps no departments or the code is not found.
// *engineCode receives the engine's answer to the lookup.
const StBUMONINFO* LookUpDepartment(ClSetBumon& departments, ClCursor* cursor, std::int32_t code,
                                    bool departmentContext, StBUMONINFO& department, int* engineCode)
{
    // Cleared so that a failed lookup leaves zeros rather than data from an earlier side.
    department = StBUMONINFO{};
    const int ready = departments.ReadyCursor(cursor);
    const int lookup = departments.GetInfoByCode(code, &department);
    *engineCode = ready < 0 ? ready : lookup;
    const bool found = lookup == 0;
    // With no department context, the side routes as if it had no department.
    return departmentContext && found ? &department : nullptr;
}

}  // namespace

int TaxAggregation::SumIndividualRefundDetails(RefundDetailRow& businessPurchases, RefundDetailRow& businessExpenses,
                                               RefundDetailRow& businessFixedAssets,
                                               RefundDetailRow& realEstateExpenses,
                                               RefundDetailRow& realEstateFixedAssets, RefundDetailRow& otherPurchases,
                                               RefundDetailRow& otherExpenses, RefundDetailRow& /*otherFixedAssets*/,
                                               const StDATAINFO& record, const StSHOHIZEIINFO& settings)
{
    // Other entity kinds return 1 without touching the rows, as the corporate check does.
    if (record.byEntityKind != 3 && record.byEntityKind != 4) {
        return 1;
    }
    // otherFixedAssets is left untouched, and no row of it is bound here.
    IndividualRows rows{businessPurchases, businessExpenses, realEstateExpenses, otherPurchases, otherExpenses};
    ResetActivity(0, 0);
    // A failed department pass stops the run before the journal and asset passes.
    if (!SumIndividualAccountsByDepartment(rows, record, settings)) {
        return 0;
    }
    const bool done = SumIndividualJournal(rows, record, settings) &&
                      SumIndividualAssets(businessFixedAssets, realEstateFixedAssets, record);
    return done ? 1 : 0;
}

bool TaxAggregation::SumIndividualAccountsByDepartment(IndividualRows& rows, const StDATAINFO& record,
                                                       const StSHOHIZEIINFO& settings)
{
    ClSetBumon* departments = engine::DepartmentSet();
    if (departments == nullptr) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    int departmentCount = 0;
    NoteEngineCode(departments->GetBmnCount(&departmentCount, 0));
    // Without departments, the accounts are summed once with no department, and the answer of that
    // sum is not used.
    if (departmentCount == 0) {
        SumIndividualAccounts(nullptr, rows, record, settings);
        return true;
    }
    ClCursor* cursor = nullptr;
    if (NoteEngineCode(departments->GetCursor(&cursor)) != 0) {
        return false;
    }
    // Releases the cursor on every return from here on.
    DepartmentCursor release(departments, cursor);
    if (NoteEngineCode(departments->ReadyCursor(cursor)) != 0) {
        return false;
    }
    StBUMONINFO department{};
    // Any nonzero answer from Walk ends the loop, the end of the departments and errors alike. A
    // failed account sum stops early, and the pass still returns true.
    while (NoteEngineCode(departments->Walk(cursor, &department)) == 0) {
        if (!SumIndividualAccounts(&department, rows, record, settings)) {
            break;
        }
        // Cleared so that fields of the previous department cannot carry into the next.
        department = StBUMONINFO{};
    }
    return true;
}

bool TaxAggregation::SumIndividualAccounts(StBUMONINFO* department, IndividualRows& rows, const StDATAINFO& record,
                                           const StSHOHIZEIINFO& settings)
{
    // Each call creates its own rule, one per department, and deletes it on return; the corporate
    // pass reuses a member rule instead.
    std::unique_ptr<ClRuleKamoku> rule = CreatePreparedRule<ClRuleKamoku>();
    if (!rule) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    // Departments of kind 1 or 2 ready the rule with 4 as its second argument, and all others with
    // 0. The department pointer is passed either way.
    const bool departmentSum = department != nullptr && (department->byKind == 1 || department->byKind == 2);
    int result = NoteEngineCode(rule->MoveReady(1, departmentSum ? 4 : 0, 0, m_periodCondition, department, 0));
    if (result == 0) {
        // The routing is worked out once, since every account of this department shares it.
        const IncomeRouting routing = RouteIncome(record.byIncomeCategory, department);
        const bool yearEnd = YearEndClosingIncluded();
        const bool interim = InterimClosingIncluded(record);
        for (;;) {
            StKAMOKUSUMINFO account{};
            result = NoteEngineCode(rule->MoveNext(&account));
            if (result != 0) {
                break;
            }
            // Stricter than the corporate filter: any nonzero byExclude1 skips the account, and so
            // does every total line.
            if (account.byExclude1 != 0 || account.byExclude2 == 1 || account.byTotalLine == 1) {
                continue;
            }
            std::int64_t net =
                AccountPeriodNet(account, StartMonthIndex(), EndMonthIndex(), settings, yearEnd, interim);
            // AccountPeriodNet gives credit minus debit for side 2, and the negation turns that
            // into debit minus credit. Example: a debit of 500 and a credit of 200 give -300, then
            // 300.
            if (account.byBalanceSide == 2) {
                // Multiplying by -1 yen is exact, because the zero fraction adds no digit to
                // round.
                net = AmountToRaw(MultiplyAmounts(AmountFromRaw(net), MakeAmount(-1, 0)));
            }
            AddToIncomeRows(rows, IndividualAccountGroup(account.dwClassCode), routing, net,
                            &RefundDetailRow::settled, false);
        }
    }
    // Runs on every way out, including when MoveReady failed; EndOfWalk then judges the last
    // answer.
    rule->MoveFinish();
    return EndOfWalk(result);
}

bool TaxAggregation::SumIndividualJournal(IndividualRows& rows, const StDATAINFO& record,
                                          const StSHOHIZEIINFO& settings)
{
    if (!EnsureRule(m_pShiwakeRule)) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    // 3 is the number AccountSelectionCodes gives to the individual class list.
    BuildAccountList(3);
    JournalCondition condition(JournalCondition::Kind::NoTaxablePurchase, m_periodCondition);
    const int lines = ReadyJournalSides(condition);

    ClSetBumon* departments = engine::DepartmentSet();
    if (departments == nullptr) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    ClCursor* cursor = nullptr;
    // This answer is kept because it becomes the pass result when there are no lines.
    const int cursorResult = NoteEngineCode(departments->GetCursor(&cursor));
    DepartmentCursor release(departments, cursor);
    int departmentCount = 0;
    NoteEngineCode(departments->GetBmnCount(&departmentCount, 0));
    // With no departments, every side routes as having none.
    const bool departmentContext = departmentCount != 0;

    // Each side goes to the income of its own department, looked up by code.
    const int walked = WalkNonPurchaseSides(
        lines, JournalTicks::None, settings, [&](const JournalSide& side, const StKAMOKUINFO& account) {
            const IndividualGroup group = IndividualAccountGroup(account.dwClassCode);
            if (group == IndividualGroup::None) {
                return;
            }
            StBUMONINFO department{};
            int lookup = 0;
            // Each side readies the cursor again and looks its department up afresh.
            const StBUMONINFO* found = LookUpDepartment(*departments, cursor, side.departmentCode,
                                                        departmentContext, department, &lookup);
            NoteEngineCode(lookup);
            // Credit sides subtract from the nonPurchase column, and debit sides add to it.
            AddToIncomeRows(rows, group, RouteIncome(record.byIncomeCategory, found), side.amount,
                            &RefundDetailRow::nonPurchase, side.credit);
        });
    // With no line to read, the pass ends with the cursor's answer.
    const int result = lines > 0 ? walked : cursorResult;
    // Released explicitly before the rule is finished, which leaves the guard's destructor nothing
    // to do.
    release.Release();
    if (!EndOfWalk(result)) {
        return false;
    }
    m_pShiwakeRule->MoveFinish();
    return true;
}

bool TaxAggregation::SumIndividualAssets(RefundDetailRow& businessRow, RefundDetailRow& realEstateRow,
                                         const StDATAINFO& record)
{
    ClAccPeriod* createdPeriod = nullptr;
    ClSetData* companyData = engine::CompanyDataSet();
    // Holds either the engine's answer or kCannotCreateObject when no company data set exists.
    int result = companyData != nullptr ? companyData->GetAccPeriod(&createdPeriod) : engine::kCannotCreateObject;
    std::unique_ptr<ClAccPeriod> period(createdPeriod);
    if (!period) {
        // A negative engine answer is reported in place of the generic code.
        NoteEngineCode(result < 0 ? result : engine::kCannotCreateObject);
        return false;
    }
    int lowerDate = 0;
    int upperDate = 0;
    int unused = 0;
    // The answers are ignored, and a failed lookup leaves its date at 0. Unlike the corporate
    // pass, there is no clamp to the period start and no year-end fallback.
    period->GetPeriodByMonthKind(StartMonthIndex(), &lowerDate, &unused);
    period->GetPeriodByMonthKind(EndMonthIndex(), &unused, &upperDate);

    // This is a fresh rule owned here, not a member rule.
    std::unique_ptr<ClRuleGenkashokyaku> rule = CreatePreparedRule<ClRuleGenkashokyaku>();
    if (!rule) {
        NoteEngineCode(engine::kCannotCreateObject);
        return false;
    }
    AcquisitionDateCondition condition(lowerDate, upperDate);
    result = NoteEngineCode(rule->MoveReady(condition.Get(), 0, 0));
    if (result == 0) {
        int assets = 0;
        NoteEngineCode(rule->GetCount(&assets));
        const std::uint8_t category = record.byIncomeCategory;
        // Any answer but 0 ends this walk, the end of the data included.
        result = WalkAssets(*rule, assets, AssetStop::AnyNonZeroCode, [&](const StKOTEISHISANINFO& asset) {
            // Category 1 sends every asset to business and category 2 sends every asset to real
            // estate. Under category 3 the asset's own income kind decides. Example: category 3
            // with income kind 3 reaches neither row.
            if (category == 1 || (category == 3 && asset.nIncomeKind == 1)) {
                businessRow.settled = AccumulateAmount(businessRow.settled, asset.acquisitionAmount);
            }
            if (category == 2 || (category == 3 && asset.nIncomeKind == 2)) {
                realEstateRow.settled = AccumulateAmount(realEstateRow.settled, asset.acquisitionAmount);
            }
        });
    }
    // Runs even when MoveReady failed; EndOfWalk then judges that answer or the walk's.
    rule->MoveFinish();
    return EndOfWalk(result);
}
