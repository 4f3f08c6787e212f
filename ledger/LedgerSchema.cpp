#include "ledger/LedgerSchema.h"

#include "ledger/JournalTotals.h"

#include <sqlite3.h>

#include <cstdint>

namespace ledger {

namespace {

// Marks a file made by this engine (PRAGMA application_id, "TBLG").
constexpr std::int32_t kApplicationId = 0x54424C47;
// 1: the core tables; 2: the journal's totals (JournalTotals.h), the
// journal's memo, and (new ledgers) the journal without row ids and with
// checked codes.
constexpr int kSchemaVersion = 2;

// The ledger's tables. Columns named in the design are fixed; every other
// column has a default, so that an INSERT naming the fixed columns alone is
// valid. Amounts are integers in 1/10000 yen, dates integers yyyymmdd,
// rates hundredths of a percent, texts UTF-8, folders in Windows form.
constexpr const char* kSchemaSql = R"SQL(
CREATE TABLE engine_setting (
    key   TEXT NOT NULL PRIMARY KEY,
    value TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE sys_user (
    user_id      TEXT NOT NULL PRIMARY KEY,
    selected_no1 INTEGER NOT NULL DEFAULT 0,
    selected_no2 INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE company_data (
    seq             INTEGER PRIMARY KEY,
    data_no         INTEGER NOT NULL,
    data_id         TEXT NOT NULL CHECK (length(CAST(data_id AS BLOB)) BETWEEN 1 AND 15),
    company_name    TEXT NOT NULL DEFAULT '',
    period_from     INTEGER NOT NULL,
    period_to       INTEGER NOT NULL,
    interim         INTEGER NOT NULL DEFAULT 0,
    data_kind       INTEGER NOT NULL DEFAULT 0,
    entity_kind     INTEGER NOT NULL DEFAULT 0,
    income_category INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE tax_settings (
    data_id            TEXT NOT NULL PRIMARY KEY,
    tax_class          INTEGER NOT NULL DEFAULT 0,
    rounding           INTEGER NOT NULL DEFAULT 0,
    deduction_method   INTEGER NOT NULL DEFAULT 0,
    main_business_type INTEGER NOT NULL DEFAULT 0,
    tax_inclusive      INTEGER NOT NULL DEFAULT 0,
    rate_count         INTEGER NOT NULL DEFAULT 4
) STRICT;

CREATE TABLE account (
    data_id      TEXT NOT NULL,
    account_id   INTEGER NOT NULL,
    code         TEXT NOT NULL DEFAULT '',
    name         TEXT NOT NULL DEFAULT '',
    class_code   INTEGER NOT NULL DEFAULT 0,
    exclude1     INTEGER NOT NULL DEFAULT 0,
    exclude2     INTEGER NOT NULL DEFAULT 0,
    total_line   INTEGER NOT NULL DEFAULT 0,
    parent_id    INTEGER,
    balance_side INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (data_id, account_id)
) STRICT;

CREATE TABLE department (
    data_id     TEXT NOT NULL,
    code        INTEGER NOT NULL,
    name        TEXT NOT NULL DEFAULT '',
    kind        INTEGER NOT NULL DEFAULT 0,
    link_value  INTEGER NOT NULL DEFAULT 0,
    income_kind INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (data_id, code)
) STRICT;

CREATE TABLE journal (
    data_id              TEXT NOT NULL,
    line_no              INTEGER NOT NULL,
    date                 INTEGER NOT NULL,
    closing              INTEGER NOT NULL DEFAULT 0 CHECK (closing IN (0, 15, 18)),
    debit_account        INTEGER NOT NULL DEFAULT 0,
    debit_department     INTEGER NOT NULL DEFAULT 0,
    debit_amount         INTEGER NOT NULL DEFAULT 0,
    debit_tax            INTEGER NOT NULL DEFAULT 0,
    debit_tax_class      INTEGER NOT NULL DEFAULT 0 CHECK (debit_tax_class BETWEEN 0 AND 255),
    debit_rate           INTEGER NOT NULL DEFAULT 0 CHECK (debit_rate BETWEEN 0 AND 65535),
    debit_business_type  INTEGER NOT NULL DEFAULT 0 CHECK (debit_business_type BETWEEN 0 AND 6),
    credit_account       INTEGER NOT NULL DEFAULT 0,
    credit_department    INTEGER NOT NULL DEFAULT 0,
    credit_amount        INTEGER NOT NULL DEFAULT 0,
    credit_tax           INTEGER NOT NULL DEFAULT 0,
    credit_tax_class     INTEGER NOT NULL DEFAULT 0 CHECK (credit_tax_class BETWEEN 0 AND 255),
    credit_rate          INTEGER NOT NULL DEFAULT 0 CHECK (credit_rate BETWEEN 0 AND 65535),
    credit_business_type INTEGER NOT NULL DEFAULT 0 CHECK (credit_business_type BETWEEN 0 AND 6),
    memo                 TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (data_id, line_no)
) STRICT, WITHOUT ROWID;

CREATE TABLE fixed_asset (
    data_id     TEXT NOT NULL,
    asset_id    INTEGER NOT NULL,
    name        TEXT NOT NULL DEFAULT '',
    kind        INTEGER NOT NULL DEFAULT 0,
    acquired_on INTEGER NOT NULL,
    amount      INTEGER NOT NULL DEFAULT 0,
    income_kind INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (data_id, asset_id)
) STRICT;

CREATE TABLE saved_return (
    data_id                 TEXT NOT NULL PRIMARY KEY,
    tax_method_code         INTEGER NOT NULL DEFAULT 0,
    deduction_method_code   INTEGER NOT NULL DEFAULT 0,
    sales_tax_calc_code     INTEGER NOT NULL DEFAULT 0,
    purchase_tax_calc_code  INTEGER NOT NULL DEFAULT 0,
    transitional_code       INTEGER NOT NULL DEFAULT 0,
    acc_period_from         INTEGER NOT NULL DEFAULT 0,
    acc_period_to           INTEGER NOT NULL DEFAULT 0,
    tax_period_from         INTEGER NOT NULL DEFAULT 0,
    tax_period_to           INTEGER NOT NULL DEFAULT 0,
    range_from              INTEGER NOT NULL DEFAULT 0,
    range_to                INTEGER NOT NULL DEFAULT 0,
    interim_settlement_code INTEGER NOT NULL DEFAULT 0,
    refund_basis_k          INTEGER NOT NULL DEFAULT 0,
    refund_basis_h          INTEGER NOT NULL DEFAULT 0,
    refund_asset_basis_h    INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE saved_return_figure (
    data_id TEXT NOT NULL,
    name    TEXT NOT NULL,
    amount  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (data_id, name)
) STRICT;
)SQL";

// Tables a file must have to be taken for a ledger.
constexpr const char* kCoreTables[] = {
    "engine_setting", "sys_user", "company_data", "tax_settings", "account", "department",
    "journal", "fixed_asset", "saved_return", "saved_return_figure",
};

int Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace

int CreateSchema(sqlite3* db)
{
    int rc = Exec(db, "BEGIN");
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = Exec(db, kSchemaSql);
    if (rc == SQLITE_OK) {
        rc = CreateJournalTotals(db);
    }
    if (rc == SQLITE_OK) {
        const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                    "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        rc = Exec(db, pragmas.c_str());
    }
    if (rc != SQLITE_OK) {
        Exec(db, "ROLLBACK");
        return rc;
    }
    return Exec(db, "COMMIT");
}

int UpgradeSchema(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (version >= kSchemaVersion) {
        return SQLITE_OK;
    }
    rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        return rc;
    }
    // Another process may have upgraded the file meanwhile.
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'journal_period'", -1, &stmt, nullptr);
    bool upgraded = false;
    if (rc == SQLITE_OK) {
        upgraded = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
    }
    if (rc == SQLITE_OK && !upgraded) {
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info('journal') WHERE name = 'memo'", -1, &stmt,
                                nullptr);
        bool hasMemo = false;
        if (rc == SQLITE_OK) {
            hasMemo = sqlite3_step(stmt) == SQLITE_ROW;
            sqlite3_finalize(stmt);
        }
        if (rc == SQLITE_OK && !hasMemo) {
            rc = Exec(db, "ALTER TABLE journal ADD COLUMN memo TEXT NOT NULL DEFAULT ''");
        }
    }
    if (rc == SQLITE_OK && !upgraded) {
        rc = CreateJournalTotals(db);
    }
    if (rc == SQLITE_OK) {
        rc = Exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    if (rc != SQLITE_OK) {
        Exec(db, "ROLLBACK");
        return rc;
    }
    return Exec(db, "COMMIT");
}

int CheckLedgerTables(sqlite3* db, std::string* missingTable)
{
    missingTable->clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    for (const char* table : kCoreTables) {
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            *missingTable = table;
            rc = SQLITE_NOTFOUND;
            break;
        }
        if (rc != SQLITE_ROW) {
            break;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace ledger
