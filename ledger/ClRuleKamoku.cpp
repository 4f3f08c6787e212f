// The account rule on the ledger: every account's debit and credit totals
// per month index, from journal_account_total; a total line holds its own
// postings and those of every account below it (parent_id).
#include "engine/ClRuleKamoku.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "ledger/AccountRows.h"
#include "ledger/DataScope.h"
#include "ledger/FindCondition.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

namespace {

// The four monthly arrays of an account, aligned for arithmetic.
struct MonthlyTotals {
    std::int64_t debitExcl[kKamokuMonthSlots] = {};
    std::int64_t debitIncl[kKamokuMonthSlots] = {};
    std::int64_t creditExcl[kKamokuMonthSlots] = {};
    std::int64_t creditIncl[kKamokuMonthSlots] = {};

    // false on overflow
    bool Add(const MonthlyTotals& other)
    {
        for (std::size_t i = 0; i < kKamokuMonthSlots; ++i) {
            if (__builtin_add_overflow(debitExcl[i], other.debitExcl[i], &debitExcl[i]) ||
                __builtin_add_overflow(debitIncl[i], other.debitIncl[i], &debitIncl[i]) ||
                __builtin_add_overflow(creditExcl[i], other.creditExcl[i], &creditExcl[i]) ||
                __builtin_add_overflow(creditIncl[i], other.creditIncl[i], &creditIncl[i])) {
                return false;
            }
        }
        return true;
    }
};

int Overflow()
{
    return ledger::Failure(engine::kBadValue, "an account total exceeds the amount range");
}

// The monthly arrays of a packed record, copied out for arithmetic.
MonthlyTotals TotalsOf(const StKAMOKUSUMINFO& record)
{
    MonthlyTotals totals;
    std::memcpy(totals.debitExcl, record.debitZeinuki, sizeof totals.debitExcl);
    std::memcpy(totals.debitIncl, record.debitZeikomi, sizeof totals.debitIncl);
    std::memcpy(totals.creditExcl, record.creditZeinuki, sizeof totals.creditExcl);
    std::memcpy(totals.creditIncl, record.creditZeikomi, sizeof totals.creditIncl);
    return totals;
}

void StoreTotals(const MonthlyTotals& totals, StKAMOKUSUMINFO* record)
{
    std::memcpy(record->debitZeinuki, totals.debitExcl, sizeof totals.debitExcl);
    std::memcpy(record->debitZeikomi, totals.debitIncl, sizeof totals.debitIncl);
    std::memcpy(record->creditZeinuki, totals.creditExcl, sizeof totals.creditExcl);
    std::memcpy(record->creditZeikomi, totals.creditIncl, sizeof totals.creditIncl);
}

// One record per account, in account ID order, totals zero, and the
// account ID of the total line above each (0 none). The records and the
// parents are all that is kept per account: a chart of a million accounts
// costs about the records' size.
int ReadAccountRecords(const ledger::DataScope& scope, std::vector<StKAMOKUSUMINFO>* records,
                       std::vector<std::int32_t>* parents)
{
    std::size_t count = 0;
    if (const int code = ledger::CountAccounts(scope, &count); code != 0) {
        return code;
    }
    records->reserve(count);
    parents->reserve(count);
    return ledger::ForEachAccount(scope, [records, parents](const ledger::AccountRow& account) {
        StKAMOKUSUMINFO& record = records->emplace_back();
        std::memset(&record, 0, sizeof record);
        ledger::FillKamokuSum(account, &record);
        parents->push_back(account.info.nParentID);
        return 0;
    });
}

// The record of an account ID (records in account ID order), or null.
StKAMOKUSUMINFO* FindAccount(std::vector<StKAMOKUSUMINFO>& records, std::int64_t id)
{
    const auto found = std::lower_bound(records.begin(), records.end(), id,
                                        [](const StKAMOKUSUMINFO& r, std::int64_t key) { return r.nKamokuID < key; });
    return found != records.end() && found->nKamokuID == id ? &*found : nullptr;
}

// Adds one row of journal_account_total (account, month kind, debit
// amount and tax, credit amount and tax) to its account's own totals.
bool AddTotalsRow(const std::int64_t (&v)[6], int slot, StKAMOKUSUMINFO* record)
{
    std::int64_t debitIncl = 0;
    std::int64_t creditIncl = 0;
    std::int64_t debitExclSum = record->debitZeinuki[slot];
    std::int64_t debitInclSum = record->debitZeikomi[slot];
    std::int64_t creditExclSum = record->creditZeinuki[slot];
    std::int64_t creditInclSum = record->creditZeikomi[slot];
    if (__builtin_add_overflow(v[2], v[3], &debitIncl) || __builtin_add_overflow(v[4], v[5], &creditIncl) ||
        __builtin_add_overflow(debitExclSum, v[2], &debitExclSum) ||
        __builtin_add_overflow(debitInclSum, debitIncl, &debitInclSum) ||
        __builtin_add_overflow(creditExclSum, v[4], &creditExclSum) ||
        __builtin_add_overflow(creditInclSum, creditIncl, &creditInclSum)) {
        return false;
    }
    record->debitZeinuki[slot] = debitExclSum;
    record->debitZeikomi[slot] = debitInclSum;
    record->creditZeinuki[slot] = creditExclSum;
    record->creditZeikomi[slot] = creditInclSum;
    return true;
}

// Each account's own totals of the months the condition selects, for the
// whole company or one department.
int AddOwnTotals(const ledger::DataScope& scope, const ledger::FindCondition& find, const StBUMONINFO* department,
                 std::vector<StKAMOKUSUMINFO>* records)
{
    const bool byDepartment = department != nullptr;
    ledger::Statement stmt(scope.db, byDepartment
                                         ? "SELECT account, month_kind, debit_amount, debit_tax, credit_amount, "
                                           "credit_tax FROM journal_account_total WHERE data_id = ?1 AND "
                                           "department = ?2"
                                         : "SELECT account, month_kind, debit_amount, debit_tax, credit_amount, "
                                           "credit_tax FROM journal_account_total WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    if (byDepartment) {
        stmt.Bind(2, static_cast<std::int64_t>(department->nBumonCode));
    }
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        std::int64_t v[6] = {};
        for (int column = 0; column < 6; ++column) {
            if (!stmt.Integer(column, &v[column])) {
                return ledger::BadValue("journal_account_total of data " + scope.dataId);
            }
        }
        StKAMOKUSUMINFO* record = FindAccount(*records, v[0]);
        const int slot = ledger::MonthSlot(static_cast<int>(v[1]));
        if (record == nullptr || slot < 0) {
            continue;  // an account missing from the chart, or a line of no month
        }
        const std::int64_t monthKind = v[1];
        if (!find.Evaluate([monthKind](std::int32_t, std::int16_t) { return monthKind; })) {
            continue;
        }
        if (!AddTotalsRow(v, slot, record)) {
            return Overflow();
        }
    }
    return rc == SQLITE_DONE ? 0 : ledger::Failure(engine::kStorageError);
}

// The accounts below each parent: indices of the accounts that name a
// parent, ordered by parent ID, in account order within one parent.
class Children {
public:
    explicit Children(const std::vector<std::int32_t>& parents) : m_parents(parents)
    {
        for (std::size_t i = 0; i < parents.size(); ++i) {
            if (parents[i] != 0) {
                m_byParent.push_back(static_cast<std::uint32_t>(i));
            }
        }
        std::stable_sort(m_byParent.begin(), m_byParent.end(),
                         [&parents](std::uint32_t a, std::uint32_t b) { return parents[a] < parents[b]; });
    }
    // Appends the indices of the accounts right below the account ID.
    void AppendBelow(std::int32_t id, std::vector<std::uint32_t>* out) const
    {
        const auto first = std::lower_bound(m_byParent.begin(), m_byParent.end(), id,
                                            [this](std::uint32_t i, std::int32_t key) { return m_parents[i] < key; });
        for (auto it = first; it != m_byParent.end() && m_parents[*it] == id; ++it) {
            out->push_back(*it);
        }
    }

private:
    const std::vector<std::int32_t>& m_parents;
    std::vector<std::uint32_t> m_byParent;
};

// Adds to each total line the own totals of every account below it. The
// records hold the own totals until every total line is summed.
bool AddDescendants(const std::vector<std::int32_t>& parents, std::vector<StKAMOKUSUMINFO>* records)
{
    const Children children(parents);
    std::vector<std::pair<std::size_t, MonthlyTotals>> summed;  // total lines only
    std::vector<std::uint32_t> seenBy(records->size(), 0);      // the total line (ordinal + 1) that counted it
    std::vector<std::uint32_t> pending;
    std::uint32_t ordinal = 0;
    for (std::size_t i = 0; i < records->size(); ++i) {
        const StKAMOKUSUMINFO& line = (*records)[i];
        if (line.byTotalLine != 1) {
            continue;
        }
        // Depth-first over the accounts below; each counted once, even when
        // parent_id values form a loop.
        ++ordinal;
        seenBy[i] = ordinal;
        MonthlyTotals totals = TotalsOf(line);
        pending.clear();
        children.AppendBelow(line.nKamokuID, &pending);
        while (!pending.empty()) {
            const std::uint32_t child = pending.back();
            pending.pop_back();
            if (seenBy[child] == ordinal) {
                continue;
            }
            seenBy[child] = ordinal;
            if (!totals.Add(TotalsOf((*records)[child]))) {
                return false;
            }
            children.AppendBelow((*records)[child].nKamokuID, &pending);
        }
        summed.emplace_back(i, totals);
    }
    for (const auto& [index, totals] : summed) {
        StoreTotals(totals, &(*records)[index]);
    }
    return true;
}

}  // namespace

ClRuleKamoku::ClRuleKamoku() = default;
ClRuleKamoku::~ClRuleKamoku() = default;

int ClRuleKamoku::MoveReady(int /*baseSumType*/, int /*departmentSumType*/, int /*displayType*/,
                            StFINDINFO* condition, StBUMONINFO* department, int /*pastType*/)
{
    m_walk.Clear();
    ledger::FindCondition find;
    if (const int code = find.Read(condition, {engine::kItemMonth}); code != 0) {
        return code;
    }
    ledger::DataScope scope;
    if (const int code = ledger::OpenScope(m_strDataID, &scope); code != 0) {
        return code;
    }
    std::vector<StKAMOKUSUMINFO> records;
    std::vector<std::int32_t> parents;
    if (const int code = ReadAccountRecords(scope, &records, &parents); code != 0) {
        return code;
    }
    if (const int code = AddOwnTotals(scope, find, department, &records); code != 0) {
        return code;
    }
    if (!AddDescendants(parents, &records)) {
        return Overflow();
    }
    m_walk.Records() = std::move(records);
    m_walk.MarkReady();
    return 0;
}

int ClRuleKamoku::GetSumCount(int* count)
{
    if (count == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetSumCount: no count");
    }
    *count = static_cast<int>(m_walk.Count());
    return m_walk.Ready() ? 0 : ledger::Failure(engine::kInvalidArgument, "GetSumCount: no walk is ready");
}

int ClRuleKamoku::SetMovePos(int position)
{
    if (position < 0 || !m_walk.SetPosition(static_cast<std::size_t>(position))) {
        return ledger::Failure(engine::kInvalidArgument, "SetMovePos: no walk, or a position outside it");
    }
    return 0;
}

int ClRuleKamoku::MoveNext(StKAMOKUSUMINFO* record)
{
    if (record == nullptr || !m_walk.Ready()) {
        return ledger::Failure(engine::kInvalidArgument, "ClRuleKamoku::MoveNext: no record or no walk");
    }
    return m_walk.Next(record) ? 0 : engine::kEndOfData;
}

int ClRuleKamoku::MoveFinish()
{
    m_walk.Clear();
    return 0;
}
