#include "ledger/LedgerSchema.h"

#include "ledger/Connection.h"
#include "ledger/JournalTotals.h"
#include "ledger/Statement.h"
#include "ledger/Transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace ledger {

namespace {

// Marks a file made by this engine (PRAGMA application_id, "TBLG").
constexpr std::int32_t kApplicationId = 0x54424C47;
// 1: the core tables; 2: the journal's totals (JournalTotals.h), the
// journal's memo, and (new ledgers) the journal without row ids and with
// checked codes; 3: the line totals keep 5 % of each side's amount.
constexpr int kSchemaVersion = 3;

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

// Runs each statement of sql in turn and stops at the first failure, with no row callback; returns
// that failure's SQLite code or SQLITE_OK.
int Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A column as pragma_table_info describes it.
struct ColumnShape {
    std::string name;
    // Upper-cased by the query in ReadColumns, so "integer" and "INTEGER" compare equal.
    std::string type;
    bool notNull = false;
    int keyIndex = 0;  // position in the primary key, 0 for none
};

int ReadColumns(sqlite3* db, const char* table, std::vector<ColumnShape>* columns, bool* strict)
{
    // Reset first so an early return leaves no columns or strictness from an earlier call.
    columns->clear();
    *strict = false;
    {
        Statement list(db, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = ?1");
        if (!list.Valid()) {
            return sqlite3_errcode(db);
        }
        list.Bind(1, std::string_view(table));
        // One step is enough because main holds at most one table of this name; SQLITE_DONE means
        // no such table, which is not an error here.
        const int rc = list.Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            return rc;
        }
        *strict = rc == SQLITE_ROW && list.Int64(0) != 0;
    }
    Statement info(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info(?1)");
    if (!info.Valid()) {
        return sqlite3_errcode(db);
    }
    info.Bind(1, std::string_view(table));
    int rc = SQLITE_OK;
    // Rows are read until the step stops returning them: SQLITE_DONE becomes SQLITE_OK, and any
    // other code is returned with the columns read so far.
    while ((rc = info.Step()) == SQLITE_ROW) {
        columns->push_back({std::string(info.Text(0)), std::string(info.Text(1)), info.Int64(2) != 0,
                            static_cast<int>(info.Int64(3))});
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The key of a table, e.g. "(data_id, line_no)"; empty for none.
std::string KeyOf(const std::vector<ColumnShape>& columns)
{
    std::vector<const ColumnShape*> key;
    for (const ColumnShape& column : columns) {
        if (column.keyIndex > 0) {
            key.push_back(&column);
        }
    }
    std::sort(key.begin(), key.end(), [](const ColumnShape* a, const ColumnShape* b) { return a->keyIndex < b->keyIndex; });
    std::string text;
    for (const ColumnShape* column : key) {
        // The first column opens the parenthesis and later ones add ", ". The closing parenthesis
        // is added only when a key column exists, so company_data gives "(seq)" and a table
        // without a key gives "".
        text += (text.empty() ? "(" : ", ") + column->name;
    }
    return text.empty() ? text : text + ")";
}

}  // namespace

// All steps run between BEGIN and COMMIT, so a failure leaves no partial tables and no header
// values. The first failing code is returned, and ROLLBACK's own result is ignored.
int CreateSchema(sqlite3* db)
{
    int rc = Exec(db, "BEGIN");
    if (rc != SQLITE_OK) {
        return rc;
    }
    // The script uses plain CREATE TABLE, so it fails on a file that already has any of these
    // tables, and then nothing is kept.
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
    int version = 0;
    {
        Statement userVersion(db, "PRAGMA user_version");
        if (!userVersion.Valid()) {
            return sqlite3_errcode(db);
        }
        version = userVersion.Step() == SQLITE_ROW ? static_cast<int>(userVersion.Int64(0)) : 0;
    }
    // A file at or above kSchemaVersion, including one from a later engine, is left untouched.
    if (version >= kSchemaVersion) {
        return SQLITE_OK;
    }
    Transaction transaction(db);
    int rc = transaction.Begin();
    if (rc != SQLITE_OK) {
        return rc;
    }
    // Another process may have upgraded the file meanwhile: each step looks
    // at what is there.
    bool hasMemo = false;
    {
        // The ALTER below runs only when memo is missing, since adding an existing column fails.
        Statement memo(db, "SELECT 1 FROM pragma_table_info('journal') WHERE name = 'memo'");
        if (!memo.Valid()) {
            return sqlite3_errcode(db);
        }
        hasMemo = memo.Step() == SQLITE_ROW;
    }
    if (!hasMemo) {
        // SQLite requires a non-NULL default to add a NOT NULL column; the '' default provides it
        // and fills every existing row.
        rc = Exec(db, "ALTER TABLE journal ADD COLUMN memo TEXT NOT NULL DEFAULT ''");
    }
    if (rc == SQLITE_OK) {
        // Runs on every upgrade, whether or not memo was already present.
        rc = UpdateJournalTotals(db);
    }
    if (rc == SQLITE_OK) {
        // The version is raised last, in the same transaction, so a file never reports
        // kSchemaVersion without the steps above.
        rc = Exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    return rc == SQLITE_OK ? transaction.Commit() : rc;
}

int CheckLedgerColumns(sqlite3* db, std::string* problem)
{
    problem->clear();
    // The tables as this engine creates them, to compare with.
    Connection reference;
    // The reference lives in memory, so building it touches no file.
    int rc = reference.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    if (rc == SQLITE_OK) {
        rc = Exec(reference.Get(), kSchemaSql);
    }
    // The loop stops at the first SQLite failure or the first problem, so tables are checked in
    // kCoreTables order and only the first problem is reported.
    for (std::size_t t = 0; rc == SQLITE_OK && t < std::size(kCoreTables) && problem->empty(); ++t) {
        const char* table = kCoreTables[t];
        std::vector<ColumnShape> wanted;
        std::vector<ColumnShape> found;
        bool wantedStrict = false;
        bool strict = false;
        rc = ReadColumns(reference.Get(), table, &wanted, &wantedStrict);
        if (rc == SQLITE_OK) {
            rc = ReadColumns(db, table, &found, &strict);
        }
        if (rc != SQLITE_OK) {
            break;
        }
        // Only lost strictness counts; a file table that is STRICT where the reference is not
        // would pass.
        if (wantedStrict && !strict) {
            *problem = std::string(table) + " is no STRICT table";
            break;
        }
        for (const ColumnShape& want : wanted) {
            // Columns are matched by name; file columns the reference lacks are never looked at.
            const auto have = std::find_if(found.begin(), found.end(),
                                           [&want](const ColumnShape& c) { return c.name == want.name; });
            if (have == found.end()) {
                continue;
            }
            const std::string column = std::string(table) + "." + want.name;
            // A journal.debit_amount declared TEXT gives "journal.debit_amount is TEXT, not
            // INTEGER"; a column declared without a type has an empty type and is reported as "of
            // no type".
            if (have->type != want.type) {
                *problem = column + " is " + (have->type.empty() ? "of no type" : have->type) + ", not " + want.type;
            } else if (want.notNull && !have->notNull) {
                *problem = column + " may be NULL";
            }
            if (!problem->empty()) {
                break;
            }
        }
        // Keys are compared as text in key order, so the same columns in another order are a
        // mismatch.
        if (problem->empty() && KeyOf(found) != KeyOf(wanted)) {
            *problem = std::string(table) + " has not the key " + KeyOf(wanted);
        }
    }
    // An SQLite failure takes precedence. SQLITE_SCHEMA is returned only with a problem text,
    // since a problem is set only while rc is SQLITE_OK.
    if (rc != SQLITE_OK) {
        return rc;
    }
    return problem->empty() ? SQLITE_OK : SQLITE_SCHEMA;
}

// This is the first read of the file, so a file that is not a database fails here with the step's
// code. The loop stops at the first missing table in kCoreTables order.
int CheckLedgerTables(sqlite3* db, std::string* missingTable)
{
    missingTable->clear();
    Statement exists(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!exists.Valid()) {
        return sqlite3_errcode(db);
    }
    for (const char* table : kCoreTables) {
        // Reset comes before each bind so the one prepared statement serves each table in turn.
        exists.Reset();
        exists.Bind(1, std::string_view(table));
        const int rc = exists.Step();
        // No row means no table of that name; a view of that name does not count, because of the
        // type filter.
        if (rc == SQLITE_DONE) {
            *missingTable = table;
            return SQLITE_NOTFOUND;
        }
        if (rc != SQLITE_ROW) {
            return rc;
        }
    }
    return SQLITE_OK;
}

}  // namespace ledger
