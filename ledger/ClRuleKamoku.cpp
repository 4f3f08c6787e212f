// The account rule on the ledger: every account's debit and credit totals
// per month index, from journal_account_total; a total line holds its own
// postings and those of every account below it (parent_id).
#include "engine/ClRuleKamoku.h"

#include <sqlite3.h>

#include <cstring>
#include <unordered_map>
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

// Adds to each total line the own totals of every account below it.
bool AddDescendants(const std::vector<ledger::AccountRow>& accounts, const std::vector<MonthlyTotals>& own,
                    std::vector<MonthlyTotals>* totals)
{
    std::unordered_map<std::int32_t, std::vector<std::size_t>> children;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const std::int32_t parent = accounts[i].info.nParentID;
        if (parent != 0) {
            children[parent].push_back(i);
        }
    }
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i].info.byTotalLine != 1) {
            continue;
        }
        // Depth-first over the accounts below; each counted once, even when
        // parent_id values form a loop.
        std::vector<bool> seen(accounts.size(), false);
        seen[i] = true;
        std::vector<std::size_t> pending;
        const std::int32_t id = accounts[i].info.nKamokuID;
        if (const auto found = children.find(id); found != children.end()) {
            pending = found->second;
        }
        while (!pending.empty()) {
            const std::size_t child = pending.back();
            pending.pop_back();
            if (seen[child]) {
                continue;
            }
            seen[child] = true;
            if (!(*totals)[i].Add(own[child])) {
                return false;
            }
            const std::int32_t childId = accounts[child].info.nKamokuID;
            if (const auto found = children.find(childId); found != children.end()) {
                pending.insert(pending.end(), found->second.begin(), found->second.end());
            }
        }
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
    std::vector<ledger::AccountRow> accounts;
    if (const int code = ledger::ReadAccounts(scope, &accounts); code != 0) {
        return code;
    }
    std::unordered_map<std::int32_t, std::size_t> indexOf;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const std::int32_t id = accounts[i].info.nKamokuID;  // a packed field binds no reference
        indexOf.emplace(id, i);
    }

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
    std::vector<MonthlyTotals> own(accounts.size());
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        std::int64_t v[6] = {};
        for (int column = 0; column < 6; ++column) {
            if (!stmt.Integer(column, &v[column])) {
                return ledger::BadValue("journal_account_total of data " + scope.dataId);
            }
        }
        const auto account = indexOf.find(static_cast<std::int32_t>(v[0]));
        const int slot = ledger::MonthSlot(static_cast<int>(v[1]));
        if (account == indexOf.end() || v[0] != account->first || slot < 0) {
            continue;  // an account missing from the chart, or a line of no month
        }
        const std::int64_t monthKind = v[1];
        if (!find.Evaluate([monthKind](std::int32_t, std::int16_t) { return monthKind; })) {
            continue;
        }
        MonthlyTotals& totals = own[account->second];
        std::int64_t debitIncl = 0;
        std::int64_t creditIncl = 0;
        if (__builtin_add_overflow(v[2], v[3], &debitIncl) || __builtin_add_overflow(v[4], v[5], &creditIncl) ||
            __builtin_add_overflow(totals.debitExcl[slot], v[2], &totals.debitExcl[slot]) ||
            __builtin_add_overflow(totals.debitIncl[slot], debitIncl, &totals.debitIncl[slot]) ||
            __builtin_add_overflow(totals.creditExcl[slot], v[4], &totals.creditExcl[slot]) ||
            __builtin_add_overflow(totals.creditIncl[slot], creditIncl, &totals.creditIncl[slot])) {
            return Overflow();
        }
    }
    if (rc != SQLITE_DONE) {
        return ledger::Failure(engine::kStorageError);
    }
    std::vector<MonthlyTotals> totals = own;
    if (!AddDescendants(accounts, own, &totals)) {
        return Overflow();
    }

    std::vector<StKAMOKUSUMINFO>& records = m_walk.Records();
    records.resize(accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        StKAMOKUSUMINFO& record = records[i];
        std::memset(&record, 0, sizeof record);
        ledger::FillKamokuSum(accounts[i], &record);
        std::memcpy(record.debitZeinuki, totals[i].debitExcl, sizeof totals[i].debitExcl);
        std::memcpy(record.debitZeikomi, totals[i].debitIncl, sizeof totals[i].debitIncl);
        std::memcpy(record.creditZeinuki, totals[i].creditExcl, sizeof totals[i].creditExcl);
        std::memcpy(record.creditZeikomi, totals[i].creditIncl, sizeof totals[i].creditIncl);
    }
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
