/*
 * Imports the journal lines of a CSV file into one company data of a SQLite ledger inside a single
 * transaction, and sums what was written for the user. ImportJournalCsv opens and checks the
 * ledger, begins the transaction and suspends the journal triggers. ReadJournalRows then builds an
 * Importer: its Prepare loads the data's accounts, periods and departments and prepares one
 * INSERT, and the table reader calls its Row once for each record. Row parses and checks each
 * cell, checks the line as a whole, inserts it and adds it to the summary and to a totals batch
 * that is written once at the end. Any error at any stage leaves the import uncommitted and the
 * result emptied.
 */
#include "tools/ledger/JournalImport.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ledger/Connection.h"
#include "ledger/JournalTotals.h"
#include "ledger/JournalTotalsBatch.h"
#include "ledger/LedgerSchema.h"
#include "ledger/Statement.h"
#include "ledger/TaxClassTable.h"
#include "ledger/Transaction.h"
#include "tools/ledger/CsvFile.h"
#include "tools/ledger/CsvTable.h"

namespace ledger {

namespace {

using csv::kMaxCellBytes;
using csv::ParseAmount;
using csv::ParseDate;
using csv::ParseInteger;
using csv::Shown;
using csv::Trim;

// The order of the enumerators is the order of kColumnNames and of the INSERT's parameters (column
// i binds to ?i+2), and kColumnCount sizes both arrays, so a new column goes into both lists at
// the same place.
enum Column {
    kLineNo, kDate, kClosing,
    kDebitAccount, kDebitDepartment, kDebitAmount, kDebitTax, kDebitTaxClass, kDebitRate, kDebitBusinessType,
    kCreditAccount, kCreditDepartment, kCreditAmount, kCreditTax, kCreditTaxClass, kCreditRate, kCreditBusinessType,
    kMemo,
    kColumnCount
};

// The header names a file must use, indexed by Column; they are also the journal table's column
// names in the INSERT that Prepare builds.
constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "line_no", "date", "closing",
    "debit_account", "debit_department", "debit_amount", "debit_tax", "debit_tax_class", "debit_rate",
    "debit_business_type",
    "credit_account", "credit_department", "credit_amount", "credit_tax", "credit_tax_class", "credit_rate",
    "credit_business_type",
    "memo",
};

// Amount and tax columns, which ParseAmount reads in 1/10000 yen rather than as whole numbers.
bool IsAmount(int column)
{
    return column == kDebitAmount || column == kDebitTax || column == kCreditAmount || column == kCreditTax;
}

// The value of a cell of a numeric column, or an error text.
std::optional<std::int64_t> ParseCell(int column, const std::string& text, std::string* error)
{
    // An empty cell stands for 0 in every optional numeric column; only the two required columns
    // refuse it.
    if (text.empty()) {
        if (column == kLineNo || column == kDate) {
            *error = "column " + std::string(kColumnNames[column]) + " is empty";
            return std::nullopt;
        }
        return 0;
    }
    const char* name = kColumnNames[column];
    if (column == kDate) {
        std::optional<std::int64_t> date = ParseDate(text);
        if (!date) {
            *error = "column date: \"" + Shown(text) + "\" is no date (yyyymmdd, yyyy-mm-dd or yyyy/mm/dd)";
        }
        return date;
    }
    if (IsAmount(column)) {
        std::optional<std::int64_t> amount = ParseAmount(text);
        if (!amount) {
            *error = std::string("column ") + name + ": \"" + Shown(text) +
                     "\" is no amount in yen with up to four decimals (below 10^14 yen)";
        }
        return amount;
    }
    // Rates come back from ParseJournalRate in hundredths of a percent, so the cell "8" is stored
    // as 800.
    if (column == kDebitRate || column == kCreditRate) {
        const std::optional<int> rate = ParseJournalRate(text);
        if (!rate) {
            *error = std::string("column ") + name + ": \"" + Shown(text) +
                     "\" is no rate (3, 5, 8 or 10 as a percent, also \"8%\", or 300, 500, 800 or 1000)";
            return std::nullopt;
        }
        return *rate;
    }
    const std::optional<std::int64_t> value = ParseInteger(text);
    // Columns with no narrower rule, such as departments and closing, must still fit in 32 bits;
    // line numbers must be non-negative, tax classes fit in a byte, and business types run from 0
    // to 6.
    std::int64_t low = std::numeric_limits<std::int32_t>::min();
    std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (column == kLineNo) {
        low = 0;
    } else if (column == kDebitTaxClass || column == kCreditTaxClass) {
        low = 0;
        high = 255;
    } else if (column == kDebitBusinessType || column == kCreditBusinessType) {
        low = 0;
        high = 6;
    }
    // closing is checked before the general range so that its own message names the three allowed
    // values; a non-number falls through to the range message.
    if (column == kClosing && value && *value != 0 && *value != 15 && *value != 18) {
        *error = "column closing: \"" + Shown(text) + "\" is none of 0, 15 (interim) and 18 (year-end)";
        return std::nullopt;
    }
    if (!value || *value < low || *value > high) {
        *error = std::string("column ") + name + ": \"" + Shown(text) + "\" is no whole number from " +
                 std::to_string(low) + " to " + std::to_string(high);
        return std::nullopt;
    }
    // The byte range alone admits gaps such as 30 or 38 to 40; IsKnownTaxClass narrows it to the
    // classes that RuleOfTaxClass is later asked about.
    if ((column == kDebitTaxClass || column == kCreditTaxClass) && !IsKnownTaxClass(static_cast<int>(*value))) {
        *error = std::string("column ") + name + ": " + std::to_string(*value) +
                 " is no tax class (0-29, 31-37, 41-48; see docs/formats.md)";
        return std::nullopt;
    }
    return value;
}

bool IsAccount(int column)
{
    return column == kDebitAccount || column == kCreditAccount;
}

// Sums into *total; false when the sum leaves the 64-bit range.
bool Add(std::int64_t value, std::int64_t* total)
{
    // __builtin_add_overflow stores the wrapped sum in *total even on overflow, so a caller must
    // stop using the total once this returns false.
    return !__builtin_add_overflow(*total, value, total);
}

// The accounts of a data, found by code, id or name. A key that names two
// accounts (a code used twice, or a code that is another account's id)
// finds none, so that a line never goes to an account its writer did not
// mean.
class AccountIndex {
public:
    // Stored as the value of a key that two different accounts share; Find passes it on to the
    // caller, which reports it.
    static constexpr std::int64_t kAmbiguous = -1;

    bool Read(sqlite3* db, const std::string& dataId);

    // The account id of a cell, 0 for an empty cell or "0", kAmbiguous, or
    // nothing when no account has that code, id or name.
    std::optional<std::int64_t> Find(const std::string& cell) const
    {
        // "0" is handled before any lookup, so an account coded "0" is never found by its code.
        if (cell.empty() || cell == "0") {
            return 0;
        }
        // A code match wins over an id match, except when the cell is also the id of another
        // account. With account 7 coded "12" and an account whose id is 12, the cell "12" gives
        // kAmbiguous; with no account 12 it gives 7.
        const auto code = m_byCode.find(cell);
        const std::optional<std::int64_t> id = ParseInteger(cell);
        const bool isId = id && m_ids.count(*id) != 0;
        if (code != m_byCode.end()) {
            if (code->second == kAmbiguous || (isId && *id != code->second)) {
                return kAmbiguous;
            }
            return code->second;
        }
        if (isId) {
            return *id;
        }
        // Names are tried last, only when the cell is neither a code nor an existing account id.
        const auto name = m_byName.find(cell);
        if (name != m_byName.end()) {
            return name->second;
        }
        return std::nullopt;
    }

private:
    // Keys arrive already trimmed, and an empty code or name is not indexed, so an empty cell
    // never matches through it. The same id put twice keeps its entry, while a second, different
    // id turns the key into kAmbiguous for good.
    static void Put(std::unordered_map<std::string, std::int64_t>* map, const std::string& key, std::int64_t id)
    {
        if (key.empty()) {
            return;
        }
        const auto [it, inserted] = map->emplace(key, id);
        if (!inserted && it->second != id) {
            it->second = kAmbiguous;
        }
    }

    // Every account id of the data, so that a numeric cell counts as an id only when such an
    // account exists.
    std::unordered_set<std::int64_t> m_ids;
    std::unordered_map<std::string, std::int64_t> m_byCode;
    std::unordered_map<std::string, std::int64_t> m_byName;
};

// The values of one column of the data's rows (account IDs, department codes).
bool ReadKeys(sqlite3* db, const char* sql, const std::string& dataId, std::unordered_set<std::int64_t>* keys)
{
    // The query must take the data id as its only parameter ?1 and return the key in its first
    // column.
    Statement stmt(db, sql);
    if (!stmt.Valid()) {
        return false;
    }
    stmt.Bind(1, dataId);
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        keys->insert(stmt.Int64(0));
    }
    // Any result other than SQLITE_DONE after the last row is a read error, so a half-read set is
    // reported as false rather than used.
    return rc == SQLITE_DONE;
}

bool AccountIndex::Read(sqlite3* db, const std::string& dataId)
{
    Statement stmt(db, "SELECT account_id, code, name FROM account WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return false;
    }
    stmt.Bind(1, dataId);
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        const std::int64_t id = stmt.Int64(0);
        // Codes and names are trimmed before indexing, so a stored code " 100 " is found by the
        // cell "100".
        const auto text = [&](int column) { return Trim(std::string(stmt.Text(column))); };
        m_ids.insert(id);
        Put(&m_byCode, text(1), id);
        Put(&m_byName, text(2), id);
    }
    return rc == SQLITE_DONE;
}

// The accounting periods of a data (from, to as yyyymmdd).
bool ReadPeriods(sqlite3* db, const std::string& dataId, std::vector<std::pair<std::int64_t, std::int64_t>>* periods)
{
    // ORDER BY seq only orders the list shown in the out-of-period message; the period check
    // accepts a date in any period.
    Statement stmt(db, "SELECT period_from, period_to FROM company_data WHERE data_id = ?1 ORDER BY seq");
    if (!stmt.Valid()) {
        return false;
    }
    stmt.Bind(1, dataId);
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        periods->emplace_back(stmt.Int64(0), stmt.Int64(1));
    }
    return rc == SQLITE_DONE;
}

// Holds everything one import needs across rows: the prepared INSERT, the lookup sets that Prepare
// reads once, the totals batch, and the error list, which writes into result->errors. Prepare must
// succeed before Row is called, and WriteTotals comes after the last row.
class Importer {
public:
    Importer(sqlite3* db, std::string dataId, JournalImportResult* result)
        : m_db(db), m_dataId(std::move(dataId)), m_result(result)
    {
    }

    bool Prepare()
    {
        // With kColumnCount at 18, the statement reads INSERT INTO journal (data_id, line_no, ...,
        // memo) VALUES (?1, ?2, ..., ?19).
        std::string sql = "INSERT INTO journal (data_id";
        for (const char* name : kColumnNames) {
            sql += std::string(", ") + name;
        }
        sql += ") VALUES (?1";
        for (int i = 0; i < kColumnCount; ++i) {
            sql += ", ?" + std::to_string(i + 2);
        }
        sql += ")";
        m_insert = std::make_unique<Statement>(m_db, sql.c_str());
        if (!m_insert->Valid()) {
            Error(0, sqlite3_errmsg(m_db));
            return false;
        }
        // ?1 is bound once here; Row binds only ?2 onward for each line.
        m_insert->Bind(1, m_dataId);
        // m_totals stays null when the INSERT fails to prepare, and WriteTotals allows for that.
        m_totals = std::make_unique<JournalTotalsBatch>(m_db, m_dataId);
        if (!m_accounts.Read(m_db, m_dataId) || !ReadPeriods(m_db, m_dataId, &m_periods) ||
            !ReadKeys(m_db, "SELECT code FROM department WHERE data_id = ?1", m_dataId, &m_departments)) {
            // Without its accounts, periods or departments no row can be
            // checked: the file is refused, never imported as empty.
            Error(0, std::string("cannot read the ledger: ") + sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }

    // The columns of the file, for the table reader.
    static std::vector<csv::TableColumn> Columns()
    {
        std::vector<csv::TableColumn> columns;
        for (int i = 0; i < kColumnCount; ++i) {
            // Only line_no and date are marked required, matching ParseCell, which refuses those
            // two when empty.
            columns.push_back({kColumnNames[i], i == kLineNo || i == kDate});
        }
        return columns;
    }

    void UnknownColumn(int lineNo, const std::string& cell)
    {
        // data_id gets a hint of its own because it is a journal column the file may not set: the
        // data comes from the command line and is bound as ?1.
        Error(lineNo, "unknown column \"" + Shown(cell) + "\"" +
                          (cell == "data_id" ? " (the data is named on the command line)" : ""));
        Error(0, "the columns are line_no and date (required), closing, memo, and debit_ or credit_ "
                 "with account, department, amount, tax, tax_class, rate, business_type");
    }

    // A row whose cells are of the columns columnOf names.
    void Row(int lineNo, const std::vector<int>& columnOf, const std::vector<std::string>& cells)
    {
        // Zero-initialised, so a column missing from the header or left empty is stored as 0.
        std::array<std::int64_t, kColumnCount> values{};
        std::string memo;
        bool bad = false;
        // Every cell is checked even after a bad one, so one pass reports all faults of the row.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int column = columnOf[i];
            // The length is checked before any parsing or lookup of the cell.
            if (cells[i].size() > kMaxCellBytes) {
                Error(lineNo, std::string("column ") + kColumnNames[column] + ": the cell is longer than " +
                                  std::to_string(kMaxCellBytes) + " bytes");
                bad = true;
                continue;
            }
            if (column == kMemo) {
                memo = cells[i];
                continue;
            }
            if (IsAccount(column)) {
                const std::optional<std::int64_t> account = m_accounts.Find(cells[i]);
                if (!account) {
                    Error(lineNo, std::string("column ") + kColumnNames[column] +
                                      ": the data has no account with the code, id or name \"" + Shown(cells[i]) +
                                      "\"");
                    bad = true;
                } else if (*account == AccountIndex::kAmbiguous) {
                    Error(lineNo, std::string("column ") + kColumnNames[column] + ": \"" + Shown(cells[i]) +
                                      "\" names more than one account (a code, id or name used twice)");
                    bad = true;
                } else {
                    values[column] = *account;
                }
                continue;
            }
            std::string error;
            const std::optional<std::int64_t> value = ParseCell(column, cells[i], &error);
            if (!value) {
                Error(lineNo, error);
                bad = true;
                continue;
            }
            values[column] = *value;
        }
        // Departments are checked after the loop, once both department values are parsed; 0 means
        // none and is not looked up.
        for (const int column : {kDebitDepartment, kCreditDepartment}) {
            if (values[column] != 0 && m_departments.count(values[column]) == 0) {
                Error(lineNo, std::string("column ") + kColumnNames[column] + ": the data has no department " +
                                  std::to_string(values[column]));
                bad = true;
            }
        }
        // A row with a bad cell skips the whole-line checks, whose results would rest on values
        // that were not read.
        if (bad || !Consistent(lineNo, values)) {
            return;
        }
        // Written even after an earlier bad row (the transaction is rolled
        // back then), so that a line number used twice is reported too.
        Statement& insert = *m_insert;
        // Reset readies the statement for another step; each parameter from ?2 on is bound anew
        // from values or memo.
        insert.Reset();
        for (int column = 0; column < kColumnCount; ++column) {
            if (column == kMemo) {
                insert.Bind(column + 2, memo);
            } else {
                insert.Bind(column + 2, values[column]);
            }
        }
        if (insert.Step() != SQLITE_DONE) {
            // The key alone tells a line already there (in the ledger or
            // earlier in the file).
            const bool exists = sqlite3_extended_errcode(m_db) == SQLITE_CONSTRAINT_PRIMARYKEY;
            Error(lineNo, "journal line " + std::to_string(values[kLineNo]) + ": " +
                              (exists ? std::string(kJournalLineExists) : sqlite3_errmsg(m_db)));
            return;
        }
        // The counts and totals come after the insert, so they cover only lines the ledger took.
        ++m_result->imported;
        Count(lineNo, values);
        // Builds a JournalSideValues from the columns named by one SideColumns entry.
        const auto side = [&values](const SideColumns& c) {
            return JournalSideValues{values[c.account], values[c.department], values[c.amount], values[c.tax],
                                     values[c.taxClass], values[c.rate], values[c.businessType]};
        };
        // kSides[0] is the debit side and kSides[1] the credit side; the batch sums them for
        // WriteTotals at the end.
        if (m_totals->Add({values[kDate], values[kClosing], side(kSides[0]), side(kSides[1])}) != SQLITE_OK) {
            Error(lineNo, "the totals of the file exceed what a ledger can hold");
        }
    }

    void Error(int lineNo, const std::string& text) { m_errors.Add(lineNo, text); }
    void Finish() { m_errors.Finish(); }
    csv::ErrorList* Errors() { return &m_errors; }

    // Adds the totals of the lines written to the ledger's totals.
    int WriteTotals() { return m_totals != nullptr ? m_totals->Write() : SQLITE_OK; }

private:
    // Maps the seven fields of a side to their Column indices, so that Consistent, Count and the
    // totals treat debit and credit with one code path.
    struct SideColumns {
        const char* name;
        int account, department, amount, tax, taxClass, rate, businessType;
    };
    static constexpr SideColumns kSides[] = {
        {"debit", kDebitAccount, kDebitDepartment, kDebitAmount, kDebitTax, kDebitTaxClass, kDebitRate,
         kDebitBusinessType},
        {"credit", kCreditAccount, kCreditDepartment, kCreditAmount, kCreditTax, kCreditTaxClass, kCreditRate,
         kCreditBusinessType},
    };

    // A side counts as present when it has an account, an amount or a tax; a department, tax
    // class, rate or business type alone does not make it present.
    static bool Present(const std::array<std::int64_t, kColumnCount>& values, const SideColumns& side)
    {
        return values[side.account] != 0 || values[side.amount] != 0 || values[side.tax] != 0;
    }

    // The checks of a line as a whole: every fault is reported.
    bool Consistent(int lineNo, const std::array<std::int64_t, kColumnCount>& values)
    {
        bool good = true;
        const std::int64_t date = values[kDate];
        bool inPeriod = false;
        // A date needs to fall inside only one period; with no periods read, every date is
        // outside.
        for (const auto& [from, to] : m_periods) {
            inPeriod = inPeriod || (from <= date && date <= to);
        }
        if (!inPeriod) {
            std::string periods;
            for (const auto& [from, to] : m_periods) {
                periods += (periods.empty() ? "" : ", ") + std::to_string(from) + "-" + std::to_string(to);
            }
            Error(lineNo, "date " + std::to_string(date) + " lies outside every accounting period of the data (" +
                              periods + ")");
            good = false;
        }
        // A tax class whose rule fills anything needs the side's rate, since such a class is
        // summed by rate; a rate of 0 means none was given.
        for (const SideColumns& side : kSides) {
            const int taxClass = static_cast<int>(values[side.taxClass]);
            if (RuleOfTaxClass(static_cast<std::uint8_t>(taxClass)).fill != TaxFill::kNothing &&
                values[side.rate] == 0) {
                Error(lineNo, std::string(side.name) + " side: tax class " + std::to_string(taxClass) +
                                  " is summed by rate, and the column " + side.name + "_rate gives none");
                good = false;
            }
        }
        // The balance is checked only when both sides are present. With a debit amount of 10000000
        // and a tax of 1000000 (1000 and 100 yen), the credit side must total 11000000, in any
        // split of amount and tax.
        if (Present(values, kSides[0]) && Present(values, kSides[1])) {
            const std::int64_t debit = values[kDebitAmount] + values[kDebitTax];
            const std::int64_t credit = values[kCreditAmount] + values[kCreditTax];
            if (debit != credit) {
                Error(lineNo, "the sides do not balance: debit amount and tax " + Yen(debit) +
                                  " yen, credit amount and tax " + Yen(credit) + " yen");
                good = false;
            }
        }
        return good;
    }

    static std::string Yen(std::int64_t units)
    {
        // Integer division truncates toward zero, so -5000 (-0.5 yen) gives "0" and the sign is
        // added by hand; below -10000 the quotient already carries it.
        std::string text = std::to_string(units / 10000);
        if (units < 0 && units > -10000) {
            text = "-" + text;
        }
        // The remainder keeps the sign of units; its absolute value is padded to four digits and
        // its trailing zeros dropped, so 12345600 gives "1234.56" and -15000 gives "-1.5".
        std::int64_t fraction = units % 10000;
        if (fraction != 0) {
            std::string digits = std::to_string(fraction < 0 ? -fraction : fraction);
            digits = std::string(4 - digits.size(), '0') + digits;
            while (digits.back() == '0') {
                digits.pop_back();
            }
            text += "." + digits;
        }
        return text;
    }

    void Count(int lineNo, const std::array<std::int64_t, kColumnCount>& values)
    {
        JournalImportSummary& summary = m_result->summary;
        // The month key is the date divided by 100, so 20240315 gives 202403; operator[] creates
        // the month on its first line.
        ImportedMonth& month = summary.months[static_cast<int>(values[kDate] / 100)];
        // fits is chained with &&, so once one sum overflows no later Add runs and the error is
        // reported once for the line.
        bool fits = Add(1, &month.lines);
        for (const SideColumns& side : kSides) {
            if (!Present(values, side)) {
                continue;
            }
            const std::int64_t amount = values[side.amount];
            const std::int64_t tax = values[side.tax];
            std::int64_t both = amount;
            // both is the side's amount plus its tax, added to the month's and the file's debit or
            // credit total.
            fits = fits && Add(tax, &both);
            const bool debit = side.account == kDebitAccount;
            fits = fits && Add(both, debit ? &month.debit : &month.credit) &&
                   Add(both, debit ? &summary.debit : &summary.credit);
            const auto addTo = [&](ImportedSides* group) {
                fits = fits && Add(1, &group->sides) && Add(amount, &group->amount) && Add(tax, &group->tax);
            };
            // Tax-class groups get every present side, class 0 included; rate groups get only
            // sides with a rate.
            addTo(&summary.taxClasses[static_cast<int>(values[side.taxClass])]);
            if (values[side.rate] != 0) {
                addTo(&summary.rates[static_cast<int>(values[side.rate])]);
            }
        }
        if (!fits) {
            Error(lineNo, "the totals of the file exceed what a ledger can hold");
        }
    }

    sqlite3* m_db;
    std::string m_dataId;
    JournalImportResult* m_result;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<JournalTotalsBatch> m_totals;  // of the lines written
    AccountIndex m_accounts;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_periods;
    std::unordered_set<std::int64_t> m_departments;
    // Declared after m_result, which is initialised first, so the pointer is valid when this
    // member is built.
    csv::ErrorList m_errors{&m_result->errors};
};

}  // namespace

// "8%" and "8" give 800, "800" gives 800 and "0" gives 0; "80" becomes 8000 and "100" stays 100,
// and both of those are refused.
std::optional<int> ParseJournalRate(const std::string& text)
{
    std::string digits = Trim(text);
    const bool percent = !digits.empty() && digits.back() == '%';
    if (percent) {
        digits = Trim(digits.substr(0, digits.size() - 1));
    }
    const std::optional<std::int64_t> value = ParseInteger(digits);
    // An explicit sign is refused even where ParseInteger would accept it, so "+8" is no rate.
    if (!value || digits[0] == '+' || digits[0] == '-') {
        return std::nullopt;
    }
    // A percent sign or a value below 100 marks a percent and is scaled by 100; larger values are
    // taken as already in hundredths.
    const std::int64_t rate = percent || *value < 100 ? *value * 100 : *value;
    if (rate == 0 || rate == 300 || rate == 500 || rate == 800 || rate == 1000) {
        return static_cast<int>(rate);
    }
    return std::nullopt;
}

bool IsKnownTaxClass(int taxClass)
{
    return (taxClass >= 0 && taxClass <= 29) || (taxClass >= 31 && taxClass <= 37) ||
           (taxClass >= 41 && taxClass <= 48);
}

namespace {

// Reads every row of the file and writes the good ones; errors go to result.
void ReadJournalRows(sqlite3* db, const std::string& dataId, const std::string& csvPath, JournalImportResult* result,
                     const std::function<void(std::int64_t rows)>& progress)
{
    // The importer holds pointers into result and its own error list, so it must outlive the table
    // read below.
    Importer importer(db, dataId, result);
    if (importer.Prepare()) {
        std::int64_t rows = 0;
        csv::TableReading reading{
            Importer::Columns(),
            [&](int lineNo, const std::string& cell) { importer.UnknownColumn(lineNo, cell); },
            [&](int lineNo, const std::vector<int>& columnOf, const std::vector<std::string>& cells) {
                importer.Row(lineNo, columnOf, cells);
                // Progress is reported every 8192 rows handed to Row, bad ones included; a last
                // run of fewer rows is not reported.
                if (progress && ++rows % 8192 == 0) {
                    progress(rows);
                }
            },
        };
        // The table reader adds its own errors (header, cell counts, file faults) to the same list
        // as the importer's.
        csv::ReadTable(csvPath, reading, importer.Errors());
    }
    // Finish runs even when Prepare failed, so errors past the listed ones are counted in either
    // case.
    importer.Finish();
    // The totals are written only when no row failed, since the transaction is not committed
    // otherwise.
    if (result->errors.empty() && importer.WriteTotals() != SQLITE_OK) {
        result->errors.push_back(std::string("cannot write the ledger: ") + sqlite3_errmsg(db));
    }
}

}  // namespace

int ImportJournalCsv(const std::string& dbPath, const std::string& dataId, const std::string& csvPath,
                     JournalImportResult* result, const std::function<void(std::int64_t rows)>& progress)
{
    *result = JournalImportResult{};
    // The file is opened here only to fail early, before the ledger is opened or any transaction
    // is begun.
    if (!std::ifstream(csvPath, std::ios::binary)) {
        result->errors.push_back("cannot read " + csvPath);
        return 1;
    }

    Connection db;
    // One thread uses the connection: SQLite need not lock it per call.
    if (db.Open(dbPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK) {
        result->errors.push_back("cannot open the ledger " + dbPath + ": " + db.Message());
        return 1;
    }
    // Waits up to 5000 ms for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db.Get(), 5000);
    std::string missing;
    // UpgradeSchema runs only after CheckLedgerTables passes; missing is set only when a table is
    // absent, so only then does the message name one.
    if (CheckLedgerTables(db.Get(), &missing) != SQLITE_OK || UpgradeSchema(db.Get()) != SQLITE_OK) {
        result->errors.push_back(dbPath + " is no ledger" + (missing.empty() ? "" : " (no table " + missing + ")"));
        return 1;
    }
    {
        // The company data must exist before anything is written; without it ReadPeriods would
        // find no periods and every date would be rejected.
        Statement stmt(db.Get(), "SELECT 1 FROM company_data WHERE data_id = ?1");
        stmt.Bind(1, dataId);
        if (!stmt.Valid() || stmt.Step() != SQLITE_ROW) {
            result->errors.push_back("the ledger has no company data " + dataId);
            return 1;
        }
    }
    // The lines go in without the row triggers of the totals; their totals
    // are added at once at the end, in the same transaction.
    Transaction transaction(db.Get());
    if (transaction.Begin() != SQLITE_OK || SuspendJournalTriggers(db.Get()) != SQLITE_OK) {
        result->errors.push_back(std::string("cannot write the ledger: ") + db.Message());
        return 1;
    }
    // ReadJournalRows reports only through result->errors, which decides everything below.
    ReadJournalRows(db.Get(), dataId, csvPath, result, progress);
    // The triggers are resumed inside the transaction, before the commit; after an error neither
    // step is taken and nothing is committed.
    if (result->errors.empty() &&
        (ResumeJournalTriggers(db.Get()) != SQLITE_OK || transaction.Commit() != SQLITE_OK)) {
        result->errors.push_back(std::string("cannot write the ledger: ") + db.Message());
    }
    // A failed import returns no partial counts, so the result matches a ledger into which nothing
    // was written.
    if (!result->errors.empty()) {
        result->imported = 0;
        result->summary = JournalImportSummary{};
        return 1;
    }
    return 0;
}

}  // namespace ledger
