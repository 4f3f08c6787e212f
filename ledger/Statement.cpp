/*
 * Owns a prepared SQLite statement and calls SQLite directly on it. A failed prepare or step
 * stores sqlite3_errmsg of the connection through SetFailureDetail, so a caller that returns an
 * engine code can report the database's own words.
 */
#include "ledger/Statement.h"

#include <sqlite3.h>

#include <cmath>

#include "ledger/LedgerSession.h"

namespace ledger {

Statement::Statement(sqlite3* db, const char* sql) : m_db(db)
{
    // A null db leaves m_stmt null, so Valid() is false and no failure detail is set.
    if (db == nullptr) {
        return;
    }
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        SetFailureDetail(sqlite3_errmsg(db));
        // On failure sqlite3_prepare_v2 leaves the statement pointer null, and finalizing null
        // does nothing; resetting m_stmt keeps Valid() false.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::Bind(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view's storage need not outlive this
    // call.
    sqlite3_bind_text(m_stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::Bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void Statement::BindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

void Statement::BindPointer(int index, void* pointer, const char* type)
{
    // The null destructor means SQLite never frees the pointer.
    sqlite3_bind_pointer(m_stmt, index, pointer, type, nullptr);
}

int Statement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    // Only real errors overwrite the failure detail; a row or the end of the rows leaves it alone.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        SetFailureDetail(sqlite3_errmsg(m_db));
    }
    return rc;
}

void Statement::Reset()
{
    sqlite3_reset(m_stmt);
}

bool Statement::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool Statement::Integer(int column, std::int64_t* value) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        *value = 0;
        return true;
    case SQLITE_INTEGER:
        *value = sqlite3_column_int64(m_stmt, column);
        return true;
    case SQLITE_FLOAT: {
        // A column without integer affinity may keep 5.0; a fraction is refused.
        const double real = sqlite3_column_double(m_stmt, column);
        // 5.0 gives 5, and 5.5 or -2.25 is refused. The 9.0e15 bound keeps the value below 2^53,
        // where a double still holds every whole number exactly, and well inside int64, so the
        // cast is defined.
        if (std::trunc(real) != real || std::fabs(real) > 9.0e15) {
            return false;
        }
        *value = static_cast<std::int64_t>(real);
        return true;
    }
    default:
        return false;
    }
}

std::int64_t Statement::Int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string_view Statement::Text(int column) const
{
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    if (text == nullptr) {
        return {};
    }
    // The byte count is taken after sqlite3_column_text, so it counts the UTF-8 form. The view
    // points into SQLite's memory and lasts only until the next step, reset or finalize.
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

}  // namespace ledger
