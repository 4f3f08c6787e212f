/*
 * Reads the account table of one data scope through a prepared SQLite statement and turns each row
 * into an AccountRow. ForEachAccount is the one reader: it streams rows in account ID order to a
 * callback. ReadAccounts builds on it to collect every row into a vector, and CountAccounts lets a
 * caller reserve storage before streaming. FillKamokuSum copies the account part of a row into a
 * total record. Each function returns 0 on success or the code that ended the work.
 */
#include "ledger/AccountRows.h"

#include <sqlite3.h>

#include <cstring>

#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

namespace ledger {

int ForEachAccount(const DataScope& scope, const std::function<int(const AccountRow&)>& each)
{
    // The column order here fixes the indices 0 to 8 that ColumnAs and Text use below.
    Statement stmt(scope.db,
                   "SELECT account_id, code, name, class_code, exclude1, exclude2, total_line, parent_id, "
                   "balance_side FROM account WHERE data_id = ?1 ORDER BY account_id");
    if (!stmt.Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    int rc = 0;
    // rc keeps the last Step result, so the return at the end can tell a finished table from a
    // failed read.
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        AccountRow row;
        StKAMOKUINFO& info = row.info;
        const auto id = ColumnAs<std::int32_t>(stmt, 0);
        const auto classCode = ColumnAs<std::uint32_t>(stmt, 3);
        const auto exclude1 = ColumnAs<std::uint8_t>(stmt, 4);
        const auto exclude2 = ColumnAs<std::uint8_t>(stmt, 5);
        const auto totalLine = ColumnAs<std::uint8_t>(stmt, 6);
        const auto parent = ColumnAs<std::int32_t>(stmt, 7);
        const auto balanceSide = ColumnAs<std::uint8_t>(stmt, 8);
        // Any numeric column that ColumnAs cannot give in its field's type ends the whole reading
        // with BadValue. Rows already handed to the callback stay handed out.
        if (!id || !classCode || !exclude1 || !exclude2 || !totalLine || !parent || !balanceSide) {
            return BadValue("account of data " + scope.dataId);
        }
        info.nKamokuID = *id;
        info.dwClassCode = *classCode;
        info.byExclude = *exclude1;
        info.byTotalLine = *totalLine;
        info.nParentID = *parent;
        info.byBalanceSide = *balanceSide;
        // StKAMOKUINFO carries only one exclusion flag, so the second one is kept beside it in
        // AccountRow.
        row.exclude2 = *exclude2;
        if (const int code = CopyRecordText(info.szKamokuCode, sizeof info.szKamokuCode, stmt.Text(1), "account.code");
            code != 0) {
            return code;
        }
        if (const int code = CopyRecordText(info.szKamokuName, sizeof info.szKamokuName, stmt.Text(2), "account.name");
            code != 0) {
            return code;
        }
        // A nonzero answer from the callback stops the loop and is returned unchanged, so the
        // caller can tell its own stop from a storage failure.
        if (const int code = each(row); code != 0) {
            return code;
        }
    }
    return rc == SQLITE_DONE ? 0 : Failure(engine::kStorageError);
}

int CountAccounts(const DataScope& scope, std::size_t* count)
{
    *count = 0;
    Statement stmt(scope.db, "SELECT count(*) FROM account WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    if (stmt.Step() != SQLITE_ROW) {
        return Failure(engine::kStorageError);
    }
    *count = static_cast<std::size_t>(stmt.Int64(0));
    return 0;
}

int ReadAccounts(const DataScope& scope, std::vector<AccountRow>* accounts)
{
    accounts->clear();
    const int code = ForEachAccount(scope, [accounts](const AccountRow& row) {
        accounts->push_back(row);
        return 0;
    });
    if (code != 0) {
        // On any failure the vector is emptied, so a caller never sees a partial chart.
        accounts->clear();
    }
    return code;
}

void FillKamokuSum(const AccountRow& account, StKAMOKUSUMINFO* record)
{
    const StKAMOKUINFO& info = account.info;
    record->nKamokuID = info.nKamokuID;
    // Copies the full fixed size of the record's field, terminator and padding included, from the
    // field of the same name in info.
    std::memcpy(record->szKamokuCode, info.szKamokuCode, sizeof record->szKamokuCode);
    std::memcpy(record->szKamokuName, info.szKamokuName, sizeof record->szKamokuName);
    record->byExclude1 = info.byExclude;
    record->byExclude2 = account.exclude2;
    record->byTotalLine = info.byTotalLine;
    record->byBalanceSide = info.byBalanceSide;
    record->dwClassCode = info.dwClassCode;
}

}  // namespace ledger
