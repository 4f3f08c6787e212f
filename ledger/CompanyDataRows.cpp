/*
 * Turns company_data rows into StDATAINFO records. kCompanyDataColumns fixes the SELECT list, and
 * FillCompanyData reads the row by those positions, so the two must change together.
 * ReadSelectedCompanyData gets the current user's selected data number through SelectedDataNo,
 * selects the matching row and fills it with FillCompanyData. Both functions zero the caller's
 * record first and copy a finished record in only at the end, so any failure leaves it all zero.
 */
#include "ledger/CompanyDataRows.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/EngineTypes.h"
#include "ledger/CurrentUser.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

namespace ledger {

const char* const kCompanyDataColumns =
    "data_no, data_id, company_name, period_from, period_to, interim, data_kind, entity_kind, income_category";

int FillCompanyData(const Statement& stmt, StDATAINFO* record)
{
    std::memset(record, 0, sizeof *record);
    StDATAINFO work{};
    // Each column is checked as it is read, and the fill stops at the first one that does not fit
    // its field's type. The bad value it reports names that column.
    const auto dataNo = ColumnAs<std::int32_t>(stmt, 0);
    if (!dataNo) {
        return BadValue("company_data.data_no");
    }
    work.nDataNo = *dataNo;
    // A failure from CopyRecordName is passed through with its own code.
    if (const int code = CopyRecordName(work.szDataID, sizeof work.szDataID, stmt.Text(1), "company_data.data_id");
        code != 0) {
        return code;
    }
    if (const int code = CopyRecordName(work.szCompanyName, sizeof work.szCompanyName, stmt.Text(2),
                                        "company_data.company_name");
        code != 0) {
        return code;
    }
    const auto from = ColumnAs<std::int32_t>(stmt, 3);
    const auto to = ColumnAs<std::int32_t>(stmt, 4);
    if (!from || !to) {
        return BadValue("company_data.period_from/period_to");
    }
    work.nPeriodFrom = *from;
    work.nPeriodTo = *to;
    const auto interim = ColumnAs<std::int32_t>(stmt, 5);
    if (!interim) {
        return BadValue("company_data.interim");
    }
    work.nInterim = *interim;
    const auto dataKind = ColumnAs<std::int16_t>(stmt, 6);
    if (!dataKind) {
        return BadValue("company_data.data_kind");
    }
    work.nDataKind = *dataKind;
    const auto entityKind = ColumnAs<std::uint8_t>(stmt, 7);
    if (!entityKind) {
        return BadValue("company_data.entity_kind");
    }
    work.byEntityKind = *entityKind;
    const auto incomeCategory = ColumnAs<std::uint8_t>(stmt, 8);
    if (!incomeCategory) {
        return BadValue("company_data.income_category");
    }
    work.byIncomeCategory = *incomeCategory;
    std::memcpy(record, &work, sizeof work);
    return 0;
}

int ReadSelectedCompanyData(StDATAINFO* record)
{
    std::memset(record, 0, sizeof *record);
    int dataNo = 0;
    if (const int code = SelectedDataNo(&dataNo); code != 0) {
        return code;
    }
    sqlite3* db = Database();
    if (db == nullptr) {
        return Failure(engine::kNotConnected, "not connected");
    }
    const std::string sql =
        std::string("SELECT ") + kCompanyDataColumns + " FROM company_data WHERE data_no = ?1 ORDER BY seq LIMIT 1";
    Statement stmt(db, sql.c_str());
    if (!stmt.Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt.Bind(1, static_cast<std::int64_t>(dataNo));
    const int rc = stmt.Step();
    // When no row matches, the result is kNotFound with the data number in the message, which
    // keeps it apart from a storage error.
    if (rc == SQLITE_DONE) {
        return Failure(engine::kNotFound, "no company data with data number " + std::to_string(dataNo));
    }
    if (rc != SQLITE_ROW) {
        return Failure(engine::kStorageError);
    }
    StDATAINFO work{};
    if (const int code = FillCompanyData(stmt, &work); code != 0) {
        return code;
    }
    std::memcpy(record, &work, sizeof work);
    return 0;
}

}  // namespace ledger
