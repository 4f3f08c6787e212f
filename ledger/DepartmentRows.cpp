/*
 * Reads every department row of scope.dataId, in code order, into StBUMONINFO records. Each
 * numeric column must fit its record field and the name goes through CopyRecordText. On any
 * failure the vector is emptied, so callers get either all departments or none.
 */
#include "ledger/DepartmentRows.h"

#include <sqlite3.h>

#include <cstdint>

#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

namespace ledger {

int ReadDepartments(const DataScope& scope, std::vector<StBUMONINFO>* departments)
{
    // Cleared first, so a reused vector never keeps records from an earlier call.
    departments->clear();
    Statement stmt(scope.db,
                   "SELECT code, name, kind, link_value, income_kind FROM department WHERE data_id = ?1 ORDER BY code");
    if (!stmt.Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        StBUMONINFO record{};
        const auto code = ColumnAs<std::int32_t>(stmt, 0);
        const auto kind = ColumnAs<std::uint8_t>(stmt, 2);
        const auto linkValue = ColumnAs<std::int32_t>(stmt, 3);
        const auto incomeKind = ColumnAs<std::uint8_t>(stmt, 4);
        // A column that does not fit its field refuses the whole data, not just the row.
        if (!code || !kind || !linkValue || !incomeKind) {
            departments->clear();
            return BadValue("department of data " + scope.dataId);
        }
        record.nBumonCode = *code;
        record.byKind = *kind;
        record.nLinkValue = *linkValue;
        record.byIncomeKind = *incomeKind;
        if (const int failed =
                CopyRecordText(record.szBumonName, sizeof record.szBumonName, stmt.Text(1), "department.name");
            failed != 0) {
            departments->clear();
            return failed;
        }
        departments->push_back(record);
    }
    // A step that ends other than with SQLITE_DONE is a storage error, and the rows read so far
    // are dropped.
    if (rc != SQLITE_DONE) {
        departments->clear();
        return Failure(engine::kStorageError);
    }
    return 0;
}

}  // namespace ledger
