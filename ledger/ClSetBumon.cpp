// The department set on the ledger: count, walk and lookup by code of the
// departments of the data.
#include "engine/ClSetBumon.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/EngineTypes.h"
#include "ledger/DepartmentRows.h"
#include "ledger/LedgerCursor.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

// Counts the department rows of the resolved data identifier with one SQL count. *count is zeroed
// first, so every failure leaves it at 0. A count that ColumnAs cannot give as an int is reported
// as a bad value.
int ClSetBumon::GetBmnCount(int* count, int /*option*/)
{
    if (count == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetBmnCount: no count");
    }
    *count = 0;
    ledger::DataScope scope;
    // When m_strDataID is empty, OpenScope falls back to the user's selected data. Its failure
    // code is returned unchanged.
    if (const int code = ledger::OpenScope(m_strDataID, &scope); code != 0) {
        return code;
    }
    ledger::Statement stmt(scope.db, "SELECT count(*) FROM department WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    if (stmt.Step() != SQLITE_ROW) {
        return ledger::Failure(engine::kStorageError);
    }
    const auto value = ledger::ColumnAs<int>(stmt, 0);
    if (!value) {
        return ledger::BadValue("the number of departments");
    }
    *count = *value;
    return 0;
}

int ClSetBumon::GetCursor(ClCursor** cursor)
{
    if (cursor == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClSetBumon::GetCursor: no cursor");
    }
    *cursor = new (std::nothrow) ClCursor;
    return *cursor != nullptr ? 0 : ledger::Failure(engine::kCannotCreateObject, "GetCursor: out of memory");
}

int ClSetBumon::ReadyCursor(ClCursor* cursor)
{
    if (cursor == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClSetBumon::ReadyCursor: no cursor");
    }
    // The journal pass of the refund statement makes the cursor ready before
    // every department lookup; the departments are read when walked.
    cursor->records.clear();
    cursor->position = 0;
    cursor->ready = true;
    cursor->endCode = engine::kEndOfData;
    cursor->deferred = true;
    return 0;
}

// The first Walk after ReadyCursor fills the cursor from the lookup cache. A failure to load is
// stored as the cursor's end code rather than returned here, and the call still ends in Next.
int ClSetBumon::Walk(ClCursor* cursor, StBUMONINFO* record)
{
    if (cursor == nullptr || record == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClSetBumon::Walk: no cursor or record");
    }
    if (cursor->deferred) {
        // The flag is cleared before loading, so a later Walk never appends the departments again,
        // even after a failed load.
        cursor->deferred = false;
        if (const int code = RefreshLookup(); code != 0) {
            cursor->endCode = code;
        } else {
            for (const StBUMONINFO& department : m_lookup) {
                cursor->Append(department);
            }
        }
    }
    return cursor->Next(record);
}

// m_lookup is reused only when ReadStamp vouched for a stamp, the cache is marked valid, it was
// read for the same data identifier and all three stamp words match. Otherwise every department is
// read again. For example, a cache loaded for data A is reread after SetCurDataID("B"), because
// the identifiers differ.
int ClSetBumon::RefreshLookup()
{
    std::uint64_t stamp[3] = {};
    const bool vouched = ledger::ReadStamp(stamp);
    if (vouched && m_bLookupValid && m_strLookupDataID == m_strDataID &&
        std::equal(std::begin(stamp), std::end(stamp), std::begin(m_lookupStamp))) {
        return 0;
    }
    // The cache is marked invalid before reading, so a failed or partial read is never reused.
    m_bLookupValid = false;
    ledger::DataScope scope;
    if (const int code = ledger::OpenScope(m_strDataID, &scope); code != 0) {
        return code;
    }
    if (const int code = ledger::ReadDepartments(scope, &m_lookup); code != 0) {
        return code;
    }
    m_strLookupDataID = m_strDataID;
    std::copy(std::begin(stamp), std::end(stamp), std::begin(m_lookupStamp));
    // Without a vouched stamp the cache stays invalid, so the next call reads the departments
    // again.
    m_bLookupValid = vouched;
    return 0;
}

int ClSetBumon::GetInfoByCode(int code, StBUMONINFO* record)
{
    if (record == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetInfoByCode: no record");
    }
    // The record is zeroed first, so kNotFound and every failure leave it all zero.
    std::memset(record, 0, sizeof *record);
    if (const int failed = RefreshLookup(); failed != 0) {
        return failed;
    }
    // m_lookup is in code order.
    const auto found = std::lower_bound(m_lookup.begin(), m_lookup.end(), code,
                                        [](const StBUMONINFO& d, int c) { return d.nBumonCode < c; });
    if (found == m_lookup.end() || found->nBumonCode != code) {
        // kNotFound is returned directly, without going through Failure.
        return engine::kNotFound;
    }
    std::memcpy(record, &*found, sizeof *record);
    return 0;
}

int ClSetBumon::ReleaseCursor(ClCursor* cursor)
{
    // Deleting a null cursor does nothing.
    delete cursor;
    return 0;
}
