/*
 * Builds a readable text summary of a ledger opened read-only. It first checks that the ledger
 * tables exist, then lists the current user and each user's selection. Then, for each company row
 * in seq order, it adds the period and tax settings, record counts, journal lines per month and
 * journal sides per rate. Each section comes from its own query bound to the data ID, and amounts
 * are printed from 1/10000 yen units.
 */
#include "tools/ledger/LedgerOverview.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ledger/Connection.h"
#include "ledger/LedgerSchema.h"
#include "ledger/Statement.h"

namespace ledger {

namespace {

std::string Printf(const char* format, auto... values)
{
    // snprintf cuts any result longer than 511 bytes.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string Yen(std::int64_t units)
{
    const bool negative = units < 0;
    // Negates in unsigned arithmetic so the most negative int64 still has a magnitude.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    // For example, -12345678 units prints -1234 and then .5678, while 12345000 prints 1234.5000,
    // which the loop strips to 1234.5.
    std::string text = Printf("%s%llu", negative ? "-" : "", static_cast<unsigned long long>(magnitude / 10000));
    if (magnitude % 10000 != 0) {
        text += Printf(".%04llu", static_cast<unsigned long long>(magnitude % 10000));
        while (text.back() == '0') {
            text.pop_back();
        }
    }
    return text;
}

const char* EntityName(std::int64_t kind)
{
    // Entity kinds 0 and 1 read as corporation, 3 and 4 as individual, and any other value as
    // unknown.
    return kind == 0 || kind == 1 ? "corporation" : kind == 3 || kind == 4 ? "individual" : "unknown";
}

const char* TaxationName(std::int64_t taxClass)
{
    return taxClass == 0 ? "exempt" : taxClass == 1 ? "simplified" : taxClass == 2 ? "general" : "unknown";
}

std::int64_t Count(sqlite3* db, const char* sql, const std::string& dataId)
{
    Statement stmt(db, sql);
    stmt.Bind(1, dataId);
    // Returns 0 when no row comes back; the SQL must use ?1 for the data ID.
    return stmt.Step() == SQLITE_ROW ? stmt.Int64(0) : 0;
}

// The current user and what each user selects.
std::string DescribeUsers(sqlite3* db)
{
    Statement user(db, "SELECT value FROM engine_setting WHERE key = 'current_user'");
    // The text is copied before the next statement runs; '(none)' stands in when the setting row
    // is missing.
    std::string out = "current user: " + std::string(user.Step() == SQLITE_ROW ? user.Text(0) : "(none)") + "\n";
    Statement users(db, "SELECT user_id, selected_no1 FROM sys_user ORDER BY user_id");
    while (users.Step() == SQLITE_ROW) {
        out += Printf("user %s selects data number %lld\n", std::string(users.Text(0)).c_str(),
                      static_cast<long long>(users.Int64(1)));
    }
    return out;
}

// Column positions matter: DescribeCompany reads them by index 0–14, and column 14 tells whether
// the join found tax settings.
constexpr const char* kCompaniesSql =
    "SELECT c.data_id, c.data_no, c.company_name, c.period_from, c.period_to, c.interim, "
    "c.data_kind, c.entity_kind, c.income_category, t.tax_class, t.rounding, "
    "t.deduction_method, t.main_business_type, t.tax_inclusive, t.data_id IS NOT NULL "
    "FROM company_data c LEFT JOIN tax_settings t ON t.data_id = c.data_id ORDER BY c.seq";

// A company data's row of kCompaniesSql: its names, period and tax settings.
std::string DescribeCompany(const Statement& companies)
{
    std::string out = Printf("\ndata %s (number %lld): %s\n", std::string(companies.Text(0)).c_str(),
                             static_cast<long long>(companies.Int64(1)), std::string(companies.Text(2)).c_str());
    out += Printf("  period %lld-%lld, interim settlement %lld, data kind %lld, %s (entity kind %lld), "
                  "income category %lld\n",
                  static_cast<long long>(companies.Int64(3)), static_cast<long long>(companies.Int64(4)),
                  static_cast<long long>(companies.Int64(5)), static_cast<long long>(companies.Int64(6)),
                  EntityName(companies.Int64(7)), static_cast<long long>(companies.Int64(7)),
                  static_cast<long long>(companies.Int64(8)));
    // Column 14 is 1 only when the LEFT JOIN found a tax_settings row; otherwise columns 9–13 are
    // NULL and are not printed.
    if (companies.Int64(14) == 0) {
        return out + "  no tax settings\n";
    }
    return out + Printf("  %s taxation (class %lld), rounding %lld, deduction method %lld, main business type "
                        "%lld, tax-inclusive %lld\n",
                        TaxationName(companies.Int64(9)), static_cast<long long>(companies.Int64(9)),
                        static_cast<long long>(companies.Int64(10)), static_cast<long long>(companies.Int64(11)),
                        static_cast<long long>(companies.Int64(12)), static_cast<long long>(companies.Int64(13)));
}

// How many accounts, departments and fixed assets a data has, and whether
// it has a saved return.
std::string DescribeRecords(sqlite3* db, const std::string& dataId)
{
    return Printf("  %lld accounts, %lld departments, %lld fixed assets, saved return: %s\n",
                  static_cast<long long>(Count(db, "SELECT count(*) FROM account WHERE data_id = ?1", dataId)),
                  static_cast<long long>(Count(db, "SELECT count(*) FROM department WHERE data_id = ?1", dataId)),
                  static_cast<long long>(Count(db, "SELECT count(*) FROM fixed_asset WHERE data_id = ?1", dataId)),
                  Count(db, "SELECT count(*) FROM saved_return WHERE data_id = ?1", dataId) != 0 ? "yes" : "no");
}

// The journal lines of a data per calendar month, with their debit totals.
std::string DescribeMonths(sqlite3* db, const std::string& dataId)
{
    // date / 100 turns yyyymmdd into yyyymm, so 20250430 becomes 202504 and prints as 2025-04. The
    // sum is debit amount plus debit tax.
    Statement months(db, "SELECT date / 100, count(*), sum(debit_amount + debit_tax) FROM journal "
                         "WHERE data_id = ?1 GROUP BY date / 100 ORDER BY 1");
    months.Bind(1, dataId);
    std::string lines;
    while (months.Step() == SQLITE_ROW) {
        const std::int64_t month = months.Int64(0);
        lines += Printf("    %04lld-%02lld %9lld lines, debit %s yen\n", static_cast<long long>(month / 100),
                        static_cast<long long>(month % 100), static_cast<long long>(months.Int64(1)),
                        Yen(months.Int64(2)).c_str());
    }
    return lines.empty() ? "  no journal lines\n" : "  journal lines per month:\n" + lines;
}

// The journal sides of a data per tax rate, with their amounts and taxes.
std::string DescribeRates(sqlite3* db, const std::string& dataId)
{
    // Each side with a non-zero rate is counted on its own, so one line can add a side to two
    // rates.
    Statement rates(db, "SELECT rate, count(*), sum(amount), sum(tax) FROM ("
                        "SELECT debit_rate AS rate, debit_amount AS amount, debit_tax AS tax FROM journal "
                        "WHERE data_id = ?1 AND debit_rate <> 0 UNION ALL "
                        "SELECT credit_rate, credit_amount, credit_tax FROM journal "
                        "WHERE data_id = ?1 AND credit_rate <> 0) GROUP BY rate ORDER BY rate");
    rates.Bind(1, dataId);
    std::string lines;
    while (rates.Step() == SQLITE_ROW) {
        const std::int64_t rate = rates.Int64(0);
        // Rate 800 prints as 8.00 %, and 500 as 5.00 %.
        lines += Printf("    %lld.%02lld %% %9lld sides, amount %s yen, tax %s yen\n",
                        static_cast<long long>(rate / 100), static_cast<long long>(rate % 100),
                        static_cast<long long>(rates.Int64(1)), Yen(rates.Int64(2)).c_str(),
                        Yen(rates.Int64(3)).c_str());
    }
    // With no taxed sides the section is left out entirely, unlike DescribeMonths, which prints a
    // line.
    return lines.empty() ? std::string() : "  sides per rate:\n" + lines;
}

}  // namespace

int DescribeLedger(const std::string& dbPath, std::string* text, std::string* error)
{
    Connection db;
    // Opened read-only, so describing a ledger cannot change the file.
    if (db.Open(dbPath, SQLITE_OPEN_READONLY) != SQLITE_OK) {
        *error = "cannot open the ledger " + dbPath + ": " + db.Message();
        return 1;
    }
    std::string missing;
    if (CheckLedgerTables(db.Get(), &missing) != SQLITE_OK) {
        *error = dbPath + " is no ledger" + (missing.empty() ? "" : " (no table " + missing + ")");
        return 1;
    }
    std::string& out = *text;
    out = DescribeUsers(db.Get());
    Statement companies(db.Get(), kCompaniesSql);
    int companyCount = 0;
    // The per-data queries run on the same connection while companies is still stepping.
    while (companies.Step() == SQLITE_ROW) {
        ++companyCount;
        const std::string dataId(companies.Text(0));
        out += DescribeCompany(companies);
        out += DescribeRecords(db.Get(), dataId);
        out += DescribeMonths(db.Get(), dataId);
        out += DescribeRates(db.Get(), dataId);
    }
    if (companyCount == 0) {
        out += "\nno company data (mizunara ledger company adds one)\n";
    }
    return 0;
}

}  // namespace ledger
