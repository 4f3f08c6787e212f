// The consumption-tax summary rule on the ledger: per account, credit minus
// debit of its sides of tax class 1 or 2 at one rate over a range of month
// kinds, from journal_tax_total.
#include "engine/ClRuleShohizei.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/StFINDINFO.h"
#include "ledger/AccountRows.h"
#include "ledger/DataScope.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

namespace {

// Whether a month kind lies in the range from start to end: the months
// start..end, where an end of 15 (interim closing) means the months up to
// the sixth and the interim closing lines, and an end of 18 (year-end
// closing) the months up to the twelfth and the year-end closing lines.
bool InRange(int monthKind, int start, int end)
{
    int lastMonth = end;
    if (end == engine::kMonthKindInterim) {
        lastMonth = 6;
    } else if (end == engine::kMonthKindYearEnd) {
        lastMonth = 12;
    }
    if (monthKind >= 1 && monthKind <= 12) {
        return monthKind >= start && monthKind <= lastMonth;
    }
    return monthKind != 0 && monthKind == end;
}

}  // namespace

ClRuleShohizei::ClRuleShohizei() = default;
ClRuleShohizei::~ClRuleShohizei() = default;

int ClRuleShohizei::MoveReady(int /*sumType*/, int startMonthIndex, int endMonthIndex, int rate, void* /*reserved*/,
                              int taxInclusive)
{
    m_walk.Clear();
    ledger::DataScope scope;
    if (const int code = ledger::OpenScope(m_strDataID, &scope); code != 0) {
        return code;
    }
    std::vector<ledger::AccountRow> accounts;
    if (const int code = ledger::ReadAccounts(scope, &accounts); code != 0) {
        return code;
    }
    ledger::Statement stmt(scope.db,
                           "SELECT account, month_kind, debit_amount, debit_tax, credit_amount, credit_tax "
                           "FROM journal_tax_total WHERE data_id = ?1 AND rate = ?2");
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    stmt.Bind(2, static_cast<std::int64_t>(rate));
    std::map<std::int64_t, std::int64_t> sums;  // account ID -> credit minus debit
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        std::int64_t values[6] = {};
        for (int column = 0; column < 6; ++column) {
            if (!stmt.Integer(column, &values[column])) {
                return ledger::BadValue("journal_tax_total of data " + scope.dataId);
            }
        }
        if (!InRange(static_cast<int>(values[1]), startMonthIndex, endMonthIndex)) {
            continue;
        }
        std::int64_t debit = values[2];
        std::int64_t credit = values[4];
        std::int64_t& sum = sums[values[0]];
        if ((taxInclusive != 0 && (__builtin_add_overflow(debit, values[3], &debit) ||
                                   __builtin_add_overflow(credit, values[5], &credit))) ||
            __builtin_add_overflow(sum, credit, &sum) || __builtin_sub_overflow(sum, debit, &sum)) {
            return ledger::Failure(engine::kBadValue, "a tax summary exceeds the amount range");
        }
    }
    if (rc != SQLITE_DONE) {
        return ledger::Failure(engine::kStorageError);
    }
    // One record per account of the chart that has such sides, in account
    // order; sides of accounts missing from the chart have no code to show.
    for (const ledger::AccountRow& account : accounts) {
        const std::int64_t id = account.info.nKamokuID;  // a packed field binds no reference
        const auto found = sums.find(id);
        if (found == sums.end()) {
            continue;
        }
        StTAXSUMINFO record{};
        std::memcpy(record.szKamokuCode, account.info.szKamokuCode, sizeof record.szKamokuCode);
        record.sumAmount = found->second;
        m_walk.Records().push_back(record);
    }
    m_walk.MarkReady();
    return 0;
}

int ClRuleShohizei::GetSumInfoCount(int* count)
{
    if (count == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetSumInfoCount: no count");
    }
    *count = static_cast<int>(m_walk.Count());
    return m_walk.Ready() ? 0 : ledger::Failure(engine::kInvalidArgument, "GetSumInfoCount: no walk is ready");
}

int ClRuleShohizei::MoveNext(StTAXSUMINFO* record)
{
    if (record == nullptr || !m_walk.Ready()) {
        return ledger::Failure(engine::kInvalidArgument, "ClRuleShohizei::MoveNext: no record or no walk");
    }
    return m_walk.Next(record) ? 0 : engine::kEndOfData;
}

int ClRuleShohizei::MoveFinish()
{
    m_walk.Clear();
    return 0;
}
