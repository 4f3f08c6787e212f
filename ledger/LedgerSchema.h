// The tables of a ledger: created in one place, and checked when a ledger is
// opened.
#pragma once

#include <string>

struct sqlite3;

namespace ledger {

// Creates every table of a new, empty ledger in one transaction.
// SQLITE_OK (0) or the SQLite error code.
int CreateSchema(sqlite3* db);

// Brings a ledger made by an earlier version of the engine up to date (the
// journal's totals, JournalTotals.h); nothing for a current one.
// SQLITE_OK or the SQLite error code.
int UpgradeSchema(sqlite3* db);

// SQLITE_OK when every core table exists. SQLITE_NOTFOUND with the table's
// name in *missingTable when one is missing; another SQLite code when the
// file cannot be read as a database (SQLITE_NOTADB for a foreign file).
int CheckLedgerTables(sqlite3* db, std::string* missingTable);

// SQLITE_OK when every core table is STRICT and every column it has of the
// ledger's own tables has the declared type, NOT NULL where the ledger has
// it, and the table's key. SQLITE_SCHEMA with what is wrong (e.g.
// "journal.debit_amount is TEXT, not INTEGER") in *problem, or another
// SQLite code when the schema cannot be read. A missing column is not
// reported here: the statements that read it fail.
int CheckLedgerColumns(sqlite3* db, std::string* problem);

}  // namespace ledger
