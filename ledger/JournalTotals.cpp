/*
 * Keeps three per-data total tables of the journal: by department and account, by rate and account
 * for sides of tax class 1 or 2, and by the line's tax attributes on both sides. Each table is
 * split by a month kind taken from the line's date, its closing value and the data's
 * journal_period row. Triggers on journal add or remove one line's effects on insert, delete and
 * update. Triggers on journal_period rebuild a data's totals when its period changes, and triggers
 * on company_data keep journal_period in line with the data's first company_data row.
 * CreateJournalTotals makes all of this and then seeds the periods, which fires the rebuilds.
 */
#include "ledger/JournalTotals.h"

#include <sqlite3.h>

#include <string>

#include "ledger/Statement.h"

namespace ledger {

namespace {

// Replaces every "{R}" (the journal row: NEW, OLD or j) in a template.
std::string WithRow(std::string text, const std::string& row)
{
    // The search resumes after the inserted text, so "{R}.date" with row "NEW" becomes "NEW.date"
    // and the scan goes on three characters later.
    for (std::size_t pos = text.find("{R}"); pos != std::string::npos; pos = text.find("{R}", pos + row.size())) {
        text.replace(pos, 3, row);
    }
    return text;
}

// Columns of journal_period under the alias p, as the queries below join it.
const PeriodSql kPeriodColumns{"p.period_from", "p.period_to", "p.closing_day", "p.first_month"};

// The month kind of the journal row {R}, as a scalar subquery that reads the
// row's period (none: kind 0).
std::string RowMonthKind()
{
    // The LEFT JOIN to one constant row yields a row even when the data has no period; the period
    // columns are then NULL and MonthKindSql gives 0 instead of the subquery giving NULL.
    return "(SELECT " + MonthKindSql("{R}.date", "{R}.closing", kPeriodColumns) +
           " FROM (SELECT 1) LEFT JOIN journal_period p ON p.data_id = {R}.data_id)";
}

// 5 % of one side's amount, truncated toward zero (SQLite's integer division
// truncates toward zero). Taken per side, never of a sum of sides, since the
// transfer of securities counts 5 % of each amount that is added.
std::string FivePercentSql(const std::string& amount)
{
    // With integer columns SQLite divides as integers: 39 gives 1 and -39 gives -1.
    return "(" + amount + " / 20)";
}

// Adds (sign "+1") or takes away (sign "-1") the effects of the journal row
// {R} on the three totals tables; taking away also drops rows that no side
// or line counts any more.
std::string RowEffects(const std::string& row, const char* sign)
{
    // mk still holds "{R}"; WithRow fills it in with the rest of the text at the end.
    const std::string mk = RowMonthKind();
    const std::string s = sign;
    std::string sql;
    // Each side makes one upsert into the account totals and one into the tax totals. The "WHERE
    // 1" lets SQLite parse ON CONFLICT after INSERT ... SELECT.
    for (const char* side : {"debit", "credit"}) {
        const std::string d = side;
        // The sign scales the amount and the tax, and is itself the side count: inserting a debit
        // of 1000 adds 1000 and one side, and deleting it adds -1000 and -1.
        sql += "INSERT INTO journal_account_total (data_id, department, account, month_kind, " + d + "_amount, " + d +
               "_tax, " + d + "_sides) SELECT {R}.data_id, {R}." + d + "_department, {R}." + d + "_account, " + mk +
               ", " + s + " * {R}." + d + "_amount, " + s + " * {R}." + d + "_tax, " + s +
               " WHERE 1 ON CONFLICT (data_id, department, account, month_kind) DO UPDATE SET " + d + "_amount = " +
               d + "_amount + excluded." + d + "_amount, " + d + "_tax = " + d + "_tax + excluded." + d + "_tax, " +
               d + "_sides = " + d + "_sides + excluded." + d + "_sides;\n";
        // The WHERE makes the SELECT empty for a side of any other tax class, so nothing is
        // inserted or updated for it.
        sql += "INSERT INTO journal_tax_total (data_id, rate, account, month_kind, " + d + "_amount, " + d + "_tax, " +
               d + "_sides) SELECT {R}.data_id, {R}." + d + "_rate, {R}." + d + "_account, " + mk + ", " + s +
               " * {R}." + d + "_amount, " + s + " * {R}." + d + "_tax, " + s + " WHERE {R}." + d +
               "_tax_class IN (1, 2) ON CONFLICT (data_id, rate, account, month_kind) DO UPDATE SET " + d +
               "_amount = " + d + "_amount + excluded." + d + "_amount, " + d + "_tax = " + d + "_tax + excluded." +
               d + "_tax, " + d + "_sides = " + d + "_sides + excluded." + d + "_sides;\n";
    }
    // One row per combination of both sides' attributes and month kind; lines counts the lines,
    // and the five percent is summed per side with the same truncation as the rebuild.
    sql += "INSERT INTO journal_line_total (data_id, debit_tax_class, debit_rate, debit_business_type, "
           "credit_tax_class, credit_rate, credit_business_type, month_kind, lines, debit_amount, debit_tax, "
           "credit_amount, credit_tax, debit_five_percent, credit_five_percent) SELECT {R}.data_id, "
           "{R}.debit_tax_class, {R}.debit_rate, {R}.debit_business_type, {R}.credit_tax_class, {R}.credit_rate, "
           "{R}.credit_business_type, " +
           mk + ", " + s + ", " + s + " * {R}.debit_amount, " + s + " * {R}.debit_tax, " + s +
           " * {R}.credit_amount, " + s + " * {R}.credit_tax, " + s + " * " + FivePercentSql("{R}.debit_amount") +
           ", " + s + " * " + FivePercentSql("{R}.credit_amount") +
           " WHERE 1 ON CONFLICT (data_id, debit_tax_class, debit_rate, debit_business_type, "
           "credit_tax_class, credit_rate, credit_business_type, month_kind) DO UPDATE SET lines = lines + "
           "excluded.lines, debit_amount = debit_amount + excluded.debit_amount, debit_tax = debit_tax + "
           "excluded.debit_tax, credit_amount = credit_amount + excluded.credit_amount, credit_tax = credit_tax + "
           "excluded.credit_tax, debit_five_percent = debit_five_percent + excluded.debit_five_percent, "
           "credit_five_percent = credit_five_percent + excluded.credit_five_percent;\n";
    // Deleting runs after the upserts, so the counts have already been lowered. In an update
    // trigger the OLD row is removed before the NEW row is added, so a row emptied by OLD is made
    // again by NEW.
    if (s == "-1") {
        for (const char* side : {"debit", "credit"}) {
            const std::string d = side;
            // An account row gathers the debit and credit sides of different lines, so it is
            // dropped only when both side counts are zero.
            sql += "DELETE FROM journal_account_total WHERE data_id = {R}.data_id AND department = {R}." + d +
                   "_department AND account = {R}." + d + "_account AND month_kind = " + mk +
                   " AND debit_sides = 0 AND credit_sides = 0;\n";
            sql += "DELETE FROM journal_tax_total WHERE data_id = {R}.data_id AND rate = {R}." + d +
                   "_rate AND account = {R}." + d + "_account AND month_kind = " + mk +
                   " AND debit_sides = 0 AND credit_sides = 0;\n";
        }
        sql += "DELETE FROM journal_line_total WHERE data_id = {R}.data_id AND debit_tax_class = "
               "{R}.debit_tax_class AND debit_rate = {R}.debit_rate AND debit_business_type = "
               "{R}.debit_business_type AND credit_tax_class = {R}.credit_tax_class AND credit_rate = "
               "{R}.credit_rate AND credit_business_type = {R}.credit_business_type AND month_kind = " +
               mk + " AND lines = 0;\n";
    }
    return WithRow(sql, row);
}

// Recomputes the totals of the data named by the SQL text dataId from the
// journal and the data's row of journal_period.
std::string RebuildTotals(const std::string& dataId)
{
    // The same month kind expression as the triggers, here over j and the joined period p.
    const std::string mk = MonthKindSql("j.date", "j.closing", kPeriodColumns);
    // The LEFT JOIN keeps the lines of a data without a period; their month kind is 0.
    const std::string from =
        " FROM journal j LEFT JOIN journal_period p ON p.data_id = j.data_id WHERE j.data_id = " + dataId;
    std::string sql;
    // The data's rows go first, because the inserts below are plain INSERTs and would fail on a
    // remaining key.
    for (const char* table : {"journal_account_total", "journal_tax_total", "journal_line_total"}) {
        sql += std::string("DELETE FROM ") + table + " WHERE data_id = " + dataId + ";\n";
    }
    // Each line gives one debit row and one credit row through UNION ALL. Grouping merges them, so
    // a line whose two sides share a department and account adds one side to each count of a
    // single row.
    sql += "INSERT INTO journal_account_total (data_id, department, account, month_kind, debit_amount, debit_tax, "
           "debit_sides, credit_amount, credit_tax, credit_sides) SELECT data_id, department, account, mk, sum(da), "
           "sum(dt), sum(ds), sum(ca), sum(ct), sum(cs) FROM ("
           "SELECT j.data_id, j.debit_department AS department, j.debit_account AS account, " +
           mk + " AS mk, j.debit_amount AS da, j.debit_tax AS dt, 1 AS ds, 0 AS ca, 0 AS ct, 0 AS cs" + from +
           " UNION ALL SELECT j.data_id, j.credit_department, j.credit_account, " + mk +
           ", 0, 0, 0, j.credit_amount, j.credit_tax, 1" + from +
           ") GROUP BY data_id, department, account, mk;\n";
    // As above, but each side passes only when its tax class is 1 or 2.
    sql += "INSERT INTO journal_tax_total (data_id, rate, account, month_kind, debit_amount, debit_tax, debit_sides, "
           "credit_amount, credit_tax, credit_sides) SELECT data_id, rate, account, mk, sum(da), sum(dt), sum(ds), "
           "sum(ca), sum(ct), sum(cs) FROM ("
           "SELECT j.data_id, j.debit_rate AS rate, j.debit_account AS account, " +
           mk + " AS mk, j.debit_amount AS da, j.debit_tax AS dt, 1 AS ds, 0 AS ca, 0 AS ct, 0 AS cs" + from +
           " AND j.debit_tax_class IN (1, 2) UNION ALL SELECT j.data_id, j.credit_rate, j.credit_account, " + mk +
           ", 0, 0, 0, j.credit_amount, j.credit_tax, 1" + from +
           " AND j.credit_tax_class IN (1, 2)) GROUP BY data_id, rate, account, mk;\n";
    // count(*) is the number of lines, and each five percent is summed from the per-line truncated
    // values, so it matches what the triggers add line by line.
    sql += "INSERT INTO journal_line_total (data_id, debit_tax_class, debit_rate, debit_business_type, "
           "credit_tax_class, credit_rate, credit_business_type, month_kind, lines, debit_amount, debit_tax, "
           "credit_amount, credit_tax, debit_five_percent, credit_five_percent) SELECT j.data_id, "
           "j.debit_tax_class, j.debit_rate, j.debit_business_type, j.credit_tax_class, j.credit_rate, "
           "j.credit_business_type, " +
           mk + " AS mk, count(*), sum(j.debit_amount), sum(j.debit_tax), sum(j.credit_amount), sum(j.credit_tax), "
           "sum" + FivePercentSql("j.debit_amount") + ", sum" + FivePercentSql("j.credit_amount") + from +
           " GROUP BY j.data_id, j.debit_tax_class, j.debit_rate, j.debit_business_type, j.credit_tax_class, "
           "j.credit_rate, j.credit_business_type, mk;\n";
    return sql;
}

// The closing day of a period with the last date to: the day of that date,
// 31 when it is the last day of its month.
std::string ClosingDaySql(const std::string& to)
{
    // Dates are integers read as yyyymmdd. The last day of the month is found by adding a month to
    // the first of the month and going back a day: a date on the 30th of a 30-day month gives 31,
    // one on the 20th gives 20.
    return "CASE WHEN " + to + " % 100 = CAST(strftime('%d', printf('%04d-%02d-01', " + to + " / 10000, " + to +
           " / 100 % 100), '+1 month', '-1 day') AS INTEGER) THEN 31 ELSE " + to + " % 100 END";
}

// The number (year * 12 + month - 1) of the accounting month that holds the
// first date from under the closing day cd.
std::string FirstMonthSql(const std::string& from, const std::string& cd)
{
    // A first day after the closing day belongs to the next month: with closing day 20, a start on
    // the 21st of month m gives m's number plus one.
    return "(" + from + " / 10000 * 12 + " + from + " / 100 % 100 - 1 + (" + from + " % 100 > " + cd + "))";
}

// Brings the journal_period row of the data named by the SQL text dataId in
// line with its first company_data row (none: no row). An unchanged period
// leaves the row alone, so that its triggers recompute nothing.
std::string RefreshPeriod(const std::string& dataId)
{
    // With no company_data row left, the period row is deleted. Otherwise the first row by seq is
    // upserted, and the update runs only when the start or the end differs; closing_day and
    // first_month follow from those two.
    return "DELETE FROM journal_period WHERE data_id = " + dataId +
           " AND NOT EXISTS (SELECT 1 FROM company_data WHERE data_id = " + dataId +
           ");\n"
           "INSERT INTO journal_period (data_id, period_from, period_to, closing_day, first_month) "
           "SELECT data_id, period_from, period_to, cd, " + FirstMonthSql("period_from", "cd") +
           " FROM (SELECT data_id, period_from, period_to, " + ClosingDaySql("period_to") + " AS cd FROM company_data WHERE data_id = " + dataId +
           " ORDER BY seq LIMIT 1) WHERE 1 ON CONFLICT (data_id) DO UPDATE SET period_from = "
           "excluded.period_from, period_to = excluded.period_to, closing_day = excluded.closing_day, "
           "first_month = excluded.first_month WHERE period_from IS NOT excluded.period_from OR period_to IS NOT "
           "excluded.period_to;\n";
}

// Each table is keyed by exactly the grouping columns, so the triggers' ON CONFLICT targets hit
// the primary key.
constexpr const char* kTotalsTablesSql = R"SQL(
CREATE TABLE journal_period (
    data_id     TEXT NOT NULL PRIMARY KEY,
    period_from INTEGER NOT NULL,
    period_to   INTEGER NOT NULL,
    closing_day INTEGER NOT NULL,
    first_month INTEGER NOT NULL
) STRICT;

CREATE TABLE journal_account_total (
    data_id       TEXT NOT NULL,
    department    INTEGER NOT NULL,
    account       INTEGER NOT NULL,
    month_kind    INTEGER NOT NULL,
    debit_amount  INTEGER NOT NULL DEFAULT 0,
    debit_tax     INTEGER NOT NULL DEFAULT 0,
    debit_sides   INTEGER NOT NULL DEFAULT 0,
    credit_amount INTEGER NOT NULL DEFAULT 0,
    credit_tax    INTEGER NOT NULL DEFAULT 0,
    credit_sides  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (data_id, department, account, month_kind)
) STRICT, WITHOUT ROWID;

CREATE TABLE journal_tax_total (
    data_id       TEXT NOT NULL,
    rate          INTEGER NOT NULL,
    account       INTEGER NOT NULL,
    month_kind    INTEGER NOT NULL,
    debit_amount  INTEGER NOT NULL DEFAULT 0,
    debit_tax     INTEGER NOT NULL DEFAULT 0,
    debit_sides   INTEGER NOT NULL DEFAULT 0,
    credit_amount INTEGER NOT NULL DEFAULT 0,
    credit_tax    INTEGER NOT NULL DEFAULT 0,
    credit_sides  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (data_id, rate, account, month_kind)
) STRICT, WITHOUT ROWID;

CREATE TABLE journal_line_total (
    data_id              TEXT NOT NULL,
    debit_tax_class      INTEGER NOT NULL,
    debit_rate           INTEGER NOT NULL,
    debit_business_type  INTEGER NOT NULL,
    credit_tax_class     INTEGER NOT NULL,
    credit_rate          INTEGER NOT NULL,
    credit_business_type INTEGER NOT NULL,
    month_kind           INTEGER NOT NULL,
    lines                INTEGER NOT NULL DEFAULT 0,
    debit_amount         INTEGER NOT NULL DEFAULT 0,
    debit_tax            INTEGER NOT NULL DEFAULT 0,
    credit_amount        INTEGER NOT NULL DEFAULT 0,
    credit_tax           INTEGER NOT NULL DEFAULT 0,
    debit_five_percent   INTEGER NOT NULL DEFAULT 0,
    credit_five_percent  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (data_id, debit_tax_class, debit_rate, debit_business_type, credit_tax_class, credit_rate,
                 credit_business_type, month_kind)
) STRICT, WITHOUT ROWID;

)SQL";

// The journal's date index, made with the totals (after their tables,
// before their triggers).
constexpr const char* kDateIndexSql = "CREATE INDEX IF NOT EXISTS journal_by_date ON journal (data_id, date);";

// Every trigger of the totals (the journal_period ones go with their table).
constexpr const char* kDropTriggersSql = R"SQL(
DROP TRIGGER IF EXISTS journal_key_insert;
DROP TRIGGER IF EXISTS journal_key_update;
DROP TRIGGER IF EXISTS journal_totals_insert;
DROP TRIGGER IF EXISTS journal_totals_delete;
DROP TRIGGER IF EXISTS journal_totals_update;
DROP TRIGGER IF EXISTS journal_period_insert;
DROP TRIGGER IF EXISTS journal_period_update;
DROP TRIGGER IF EXISTS journal_period_delete;
DROP TRIGGER IF EXISTS company_period_insert;
DROP TRIGGER IF EXISTS company_period_delete;
DROP TRIGGER IF EXISTS company_period_update;
)SQL";

constexpr const char* kDropTablesSql = R"SQL(
DROP TABLE IF EXISTS journal_period;
DROP TABLE IF EXISTS journal_account_total;
DROP TABLE IF EXISTS journal_tax_total;
DROP TABLE IF EXISTS journal_line_total;
)SQL";

// Builds every trigger, expanding RowEffects and RebuildTotals inline for each table event.
std::string TriggersSql()
{
    std::string sql;
    // A line replaced by INSERT OR REPLACE (or by UPDATE OR REPLACE onto
    // another line's key) would leave the totals without a delete trigger
    // firing; such statements are refused, so that the totals never go wrong.
    sql += "CREATE TRIGGER journal_key_insert BEFORE INSERT ON journal WHEN EXISTS (SELECT 1 FROM journal WHERE "
           "data_id = NEW.data_id AND line_no = NEW.line_no) BEGIN SELECT RAISE(ABORT, '" +
           std::string(kJournalLineExists) + "'); END;\n";
    // The refusal applies only when the key really changes and the new key is already taken; an
    // update that keeps the key passes.
    sql += "CREATE TRIGGER journal_key_update BEFORE UPDATE OF data_id, line_no ON journal WHEN (NEW.data_id IS NOT "
           "OLD.data_id OR NEW.line_no IS NOT OLD.line_no) AND EXISTS (SELECT 1 FROM journal WHERE data_id = "
           "NEW.data_id AND line_no = NEW.line_no) BEGIN SELECT RAISE(ABORT, 'the journal line exists already: "
           "DELETE it first'); END;\n";
    // A new line adds its effects, and a deleted line takes its effects away.
    sql += "CREATE TRIGGER journal_totals_insert AFTER INSERT ON journal BEGIN\n" + RowEffects("NEW", "+1") +
           "END;\n";
    sql += "CREATE TRIGGER journal_totals_delete AFTER DELETE ON journal BEGIN\n" + RowEffects("OLD", "-1") +
           "END;\n";
    // Every column but memo counts.
    sql += "CREATE TRIGGER journal_totals_update AFTER UPDATE OF data_id, line_no, date, closing, debit_account, "
           "debit_department, debit_amount, debit_tax, debit_tax_class, debit_rate, debit_business_type, "
           "credit_account, credit_department, credit_amount, credit_tax, credit_tax_class, credit_rate, "
           "credit_business_type ON journal BEGIN\n" +
           RowEffects("OLD", "-1") + RowEffects("NEW", "+1") + "END;\n";

    sql += "CREATE TRIGGER journal_period_insert AFTER INSERT ON journal_period BEGIN\n" +
           RebuildTotals("NEW.data_id") + "END;\n";
    // Both the old and the new data are rebuilt, since the update may change data_id.
    sql += "CREATE TRIGGER journal_period_update AFTER UPDATE ON journal_period BEGIN\n" +
           RebuildTotals("OLD.data_id") + RebuildTotals("NEW.data_id") + "END;\n";
    sql += "CREATE TRIGGER journal_period_delete AFTER DELETE ON journal_period BEGIN\n" +
           RebuildTotals("OLD.data_id") + "END;\n";

    // Changes to company_data reach the totals only through journal_period: RefreshPeriod changes
    // that row, and its triggers rebuild.
    sql += "CREATE TRIGGER company_period_insert AFTER INSERT ON company_data BEGIN\n" +
           RefreshPeriod("NEW.data_id") + "END;\n";
    sql += "CREATE TRIGGER company_period_delete AFTER DELETE ON company_data BEGIN\n" +
           RefreshPeriod("OLD.data_id") + "END;\n";
    // Only the columns that decide which row is first and what its period is fire this trigger.
    sql += "CREATE TRIGGER company_period_update AFTER UPDATE OF seq, data_id, period_from, period_to "
           "ON company_data BEGIN\n" +
           RefreshPeriod("OLD.data_id") + RefreshPeriod("NEW.data_id") + "END;\n";
    return sql;
}

}  // namespace

// Returns 0 for a date outside the period or with no period, and 0 for any NULL through COALESCE.
// For an ordinary line it gives the month's place from first_month: with first_month of month 4
// and closing day 31, a date on the 10th of month 5 gives 2. Places outside 1 to 12 give 0. A
// closing value of 15 or 18 is returned as it stands, and any other gives 0.
std::string MonthKindSql(const std::string& date, const std::string& closing, const PeriodSql& period)
{
    const std::string index = "(" + date + " / 10000 * 12 + " + date + " / 100 % 100 - 1 + (" + date + " % 100 > " +
                              period.closingDay + ") - " + period.firstMonth + " + 1)";
    return "COALESCE(CASE WHEN " + period.from + " IS NULL OR " + date + " < " + period.from + " OR " + date +
           " > " + period.to + " THEN 0 WHEN " + closing + " = 0 THEN CASE WHEN " + index +
           " BETWEEN 1 AND 12 THEN " + index + " ELSE 0 END WHEN " + closing + " IN (15, 18) THEN " + closing +
           " ELSE 0 END, 0)";
}

// Each step runs only if the one before succeeded, and the first failing SQLite code is returned.
int CreateJournalTotals(sqlite3* db)
{
    // Whatever an interrupted or older form left behind goes first.
    int rc = sqlite3_exec(db, kDropTriggersSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, kDropTablesSql, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, kTotalsTablesSql, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, kDateIndexSql, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, TriggersSql().c_str(), nullptr, nullptr, nullptr);
    }
    // The first row by seq of each data, as RefreshPeriod picks it; each inserted row fires
    // journal_period_insert, which rebuilds that data's totals.
    if (rc == SQLITE_OK) {
        // The periods of the data already there; their triggers compute the totals.
        rc = sqlite3_exec(db,
                          ("INSERT INTO journal_period (data_id, period_from, period_to, closing_day, first_month) "
                           "SELECT data_id, period_from, period_to, cd, " + FirstMonthSql("period_from", "cd") +
                           " FROM (SELECT data_id, period_from, period_to, " + ClosingDaySql("period_to") +
                           " AS cd FROM company_data c WHERE seq = (SELECT min(seq) FROM company_data WHERE "
                           "data_id = c.data_id))")
                              .c_str(),
                          nullptr, nullptr, nullptr);
    }
    return rc;
}

// Drops every trigger, including the key checks and the period ones, so journal changes do not
// reach the totals until ResumeJournalTriggers.
int SuspendJournalTriggers(sqlite3* db)
{
    int rc = sqlite3_exec(db, kDropTriggersSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // Into an empty journal the lines come faster without the date index,
    // whose entries are then sorted once when it is made again.
    bool empty = false;
    {
        Statement query(db, "SELECT NOT EXISTS (SELECT 1 FROM journal)");
        // A failed prepare or a step that gives no row returns the connection's last error code.
        if (!query.Valid() || query.Step() != SQLITE_ROW) {
            return sqlite3_errcode(db);
        }
        empty = query.Int64(0) != 0;
    }
    if (empty) {
        rc = sqlite3_exec(db, "DROP INDEX IF EXISTS journal_by_date", nullptr, nullptr, nullptr);
    }
    return rc;
}

// Remakes the index and the triggers but recomputes no totals.
int ResumeJournalTriggers(sqlite3* db)
{
    // The index and the triggers in the order CreateJournalTotals makes them.
    int rc = sqlite3_exec(db, kDateIndexSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, TriggersSql().c_str(), nullptr, nullptr, nullptr);
    }
    return rc;
}

int UpdateJournalTotals(sqlite3* db)
{
    // The totals are current when journal_line_total has credit_five_percent; a missing table also
    // yields no row and leads to a full re-creation.
    Statement current(db, "SELECT 1 FROM pragma_table_info('journal_line_total') WHERE name = 'credit_five_percent'");
    if (!current.Valid()) {
        return sqlite3_errcode(db);
    }
    const int rc = current.Step();
    if (rc == SQLITE_ROW) {
        return SQLITE_OK;
    }
    // A step error is returned as it is, and nothing is recreated.
    if (rc != SQLITE_DONE) {
        return rc;
    }
    return CreateJournalTotals(db);
}

}  // namespace ledger
