// A write transaction that is rolled back unless it was committed, so that a
// failure anywhere inside leaves the ledger as it was.
#pragma once

struct sqlite3;

namespace ledger {

class Transaction {
public:
    explicit Transaction(sqlite3* db) : m_db(db) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // BEGIN IMMEDIATE: takes the write lock at once (waiting as the
    // connection's busy handler says), so that no reader's snapshot has to
    // be upgraded later. SQLITE_OK or the error code.
    int Begin();
    // SQLITE_OK or the error code; on failure the transaction stays open and
    // is rolled back by the destructor.
    int Commit();
    bool Open() const { return m_open; }

private:
    sqlite3* m_db;
    bool m_open = false;
};

}  // namespace ledger
