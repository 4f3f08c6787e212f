// The company data set on the ledger: a walk over company_data in seq order,
// the selected data's record and its accounting period.
#include <sqlite3.h>

#include <memory>
#include <new>
#include <string>

#include "engine/ClAccPeriod.h"
#include "engine/ClSetBase.h"
#include "engine/EngineTypes.h"
#include "ledger/CompanyDataRows.h"
#include "ledger/LedgerCursor.h"
#include "ledger/LedgerSession.h"
#include "ledger/Statement.h"

// Each call allocates a new cursor, which ReleaseDatCursor deletes.
int ClSetData::GetDatCursor(ClCursor** cursor)
{
    if (cursor == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetDatCursor: no cursor");
    }
    *cursor = new (std::nothrow) ClCursor;
    return *cursor != nullptr ? 0 : ledger::Failure(engine::kCannotCreateObject, "GetDatCursor: out of memory");
}

// Reads every company_data row into the cursor at once, in seq order, with no filter by user or
// data. Each failure is both stored as the cursor's end code and returned.
int ClSetData::ReadyDat(ClCursor* cursor, int /*option*/)
{
    if (cursor == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ReadyDat: no cursor");
    }
    cursor->records.clear();
    cursor->position = 0;
    cursor->ready = true;
    cursor->endCode = engine::kEndOfData;

    sqlite3* db = ledger::Database();
    if (db == nullptr) {
        // The assignment stores the code in the cursor and returns it in one step.
        return cursor->endCode = ledger::Failure(engine::kNotConnected, "not connected");
    }
    const std::string sql = std::string("SELECT ") + ledger::kCompanyDataColumns + " FROM company_data ORDER BY seq";
    ledger::Statement stmt(db, sql.c_str());
    if (!stmt.Valid()) {
        return cursor->endCode = ledger::Failure(engine::kStorageError);
    }
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        // Each row starts from a zeroed record.
        StDATAINFO record{};
        if (const int code = ledger::FillCompanyData(stmt, &record); code != 0) {
            // The walk hands out the records before this one, then the error.
            return cursor->endCode = code;
        }
        cursor->Append(record);
    }
    // A step error after some rows keeps the rows already appended.
    if (rc != SQLITE_DONE) {
        return cursor->endCode = ledger::Failure(engine::kStorageError);
    }
    return 0;
}

int ClSetData::WalkDat(ClCursor* cursor, StDATAINFO* record)
{
    if (cursor == nullptr || record == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "WalkDat: no cursor or record");
    }
    return cursor->Next(record);
}

int ClSetData::ReleaseDatCursor(ClCursor* cursor)
{
    delete cursor;
    return 0;
}

// Passes the work wholly to ReadSelectedCompanyData. The result is the first row in seq order of
// the current user's selected data number, or kNotFound with a zeroed record.
int ClSetData::GetSelectedInfo(StDATAINFO* record)
{
    if (record == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetSelectedInfo: no record");
    }
    return ledger::ReadSelectedCompanyData(record);
}

// Builds a ClAccPeriod from period_from and period_to of the selected data. The unique_ptr frees
// it on every failure path, and release hands it to the caller only on success; otherwise *period
// stays null.
int ClSetData::GetAccPeriod(ClAccPeriod** period)
{
    if (period == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetAccPeriod: no output");
    }
    *period = nullptr;
    StDATAINFO record{};
    if (const int code = ledger::ReadSelectedCompanyData(&record); code != 0) {
        return code;
    }
    std::unique_ptr<ClAccPeriod> created(new (std::nothrow) ClAccPeriod);
    if (!created) {
        return ledger::Failure(engine::kCannotCreateObject, "GetAccPeriod: out of memory");
    }
    if (created->SetPeriod(record.nPeriodFrom, record.nPeriodTo) != 0) {
        // The message names both bounds as they were read, joined by a hyphen.
        return ledger::Failure(engine::kBadValue, "company_data: the period " + std::to_string(record.nPeriodFrom) +
                                                      "-" + std::to_string(record.nPeriodTo) + " is no valid period");
    }
    // The result of GetClosingDayByEndDate is not checked. SetClosingDay gets 31 whenever that
    // call leaves closingDay unwritten.
    int closingDay = 31;
    created->GetClosingDayByEndDate(record.nPeriodTo, 0, &closingDay);
    created->SetClosingDay(closingDay);
    *period = created.release();
    return 0;
}
