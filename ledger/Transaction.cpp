/*
 * Pairs BEGIN IMMEDIATE with COMMIT, or with ROLLBACK from the destructor; m_open tracks whether
 * SQLite still holds the transaction.
 */
#include "ledger/Transaction.h"

#include <sqlite3.h>

namespace ledger {

Transaction::~Transaction()
{
    if (m_open) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

int Transaction::Begin()
{
    const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    m_open = rc == SQLITE_OK;
    return rc;
}

int Transaction::Commit()
{
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    // A failed COMMIT may leave the transaction open, or SQLite may already have rolled it back.
    // Autocommit tells which, so the destructor rolls back only an open one.
    m_open = rc != SQLITE_OK && sqlite3_get_autocommit(m_db) == 0;
    return rc;
}

}  // namespace ledger
