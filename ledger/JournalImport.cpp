#include "ledger/JournalImport.h"

#include <sqlite3.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>

#include "engine/ClAccPeriod.h"
#include "ledger/LedgerSchema.h"
#include "platform/Cp932.h"

namespace ledger {

namespace {

// Bad rows listed at most; the rest are counted.
constexpr std::size_t kMaxListedErrors = 100;

enum Column {
    kLineNo, kDate, kClosing,
    kDebitAccount, kDebitDepartment, kDebitAmount, kDebitTax, kDebitTaxClass, kDebitRate, kDebitBusinessType,
    kCreditAccount, kCreditDepartment, kCreditAmount, kCreditTax, kCreditTaxClass, kCreditRate, kCreditBusinessType,
    kMemo,
    kColumnCount
};

constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "line_no", "date", "closing",
    "debit_account", "debit_department", "debit_amount", "debit_tax", "debit_tax_class", "debit_rate",
    "debit_business_type",
    "credit_account", "credit_department", "credit_amount", "credit_tax", "credit_tax_class", "credit_rate",
    "credit_business_type",
    "memo",
};

bool IsAmount(int column)
{
    return column == kDebitAmount || column == kDebitTax || column == kCreditAmount || column == kCreditTax;
}

bool IsValidUtf8(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits one CSV record (RFC 4180) into cells; false when a quote is open
// at its end (the record continues on the next line).
bool SplitRecord(const std::string& record, std::vector<std::string>* cells)
{
    cells->clear();
    std::string cell;
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < record.size() && record[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == '"' && Trim(cell).empty()) {
            quoted = true;
            wasQuoted = true;
            cell.clear();
        } else if (c == ',') {
            cells->push_back(wasQuoted ? cell : Trim(cell));
            cell.clear();
            wasQuoted = false;
        } else {
            cell += c;
        }
    }
    if (quoted) {
        return false;
    }
    cells->push_back(wasQuoted ? cell : Trim(cell));
    return true;
}

std::optional<std::int64_t> ParseInteger(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t pos = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') {
        pos = 1;
    }
    if (pos == text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < '0' || text[pos] > '9') {
            return std::nullopt;
        }
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, text[pos] - '0', &value)) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

// Yen with up to four decimals as 1/10000 yen, exactly; below 10^14 yen.
std::optional<std::int64_t> ParseAmount(const std::string& text)
{
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (dot != std::string::npos && (fraction.empty() || fraction.size() > 4)) {
        return std::nullopt;
    }
    for (char c : fraction) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const std::optional<std::int64_t> yen = ParseInteger(whole);
    constexpr std::int64_t kYenLimit = 100'000'000'000'000;  // 10^14
    if (!yen || *yen >= kYenLimit || *yen <= -kYenLimit) {
        return std::nullopt;
    }
    fraction.resize(4, '0');
    const std::int64_t units = std::stoll(fraction);
    const bool negative = !whole.empty() && whole[0] == '-';
    return *yen * 10000 + (negative ? -units : units);
}

std::optional<std::int64_t> ParseDate(const std::string& text)
{
    std::string digits;
    if (text.size() == 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4]) {
        digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
    } else if (text.size() == 8) {
        digits = text;
    } else {
        return std::nullopt;
    }
    const std::optional<std::int64_t> date = ParseInteger(digits);
    ClAccPeriod check;
    if (!date || *date <= 0 || check.SetPeriod(static_cast<int>(*date), static_cast<int>(*date)) != 0) {
        return std::nullopt;
    }
    return date;
}

// The value of a cell of a numeric column, or an error text.
std::optional<std::int64_t> ParseCell(int column, const std::string& text, std::string* error)
{
    if (text.empty()) {
        if (column == kLineNo || column == kDate) {
            *error = "column " + std::string(kColumnNames[column]) + " is empty";
            return std::nullopt;
        }
        return 0;
    }
    const std::string name = kColumnNames[column];
    if (column == kDate) {
        std::optional<std::int64_t> date = ParseDate(text);
        if (!date) {
            *error = "column date: \"" + text + "\" is no date (yyyymmdd, yyyy-mm-dd or yyyy/mm/dd)";
        }
        return date;
    }
    if (IsAmount(column)) {
        std::optional<std::int64_t> amount = ParseAmount(text);
        if (!amount) {
            *error = "column " + name + ": \"" + text +
                     "\" is no amount in yen with up to four decimals (below 10^14 yen)";
        }
        return amount;
    }
    const std::optional<std::int64_t> value = ParseInteger(text);
    std::int64_t low = std::numeric_limits<std::int32_t>::min();
    std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (column == kLineNo) {
        low = 0;
    } else if (column == kDebitTaxClass || column == kCreditTaxClass) {
        low = 0;
        high = 255;
    } else if (column == kDebitRate || column == kCreditRate) {
        low = 0;
        high = 65535;
    } else if (column == kDebitBusinessType || column == kCreditBusinessType) {
        low = 0;
        high = 6;
    }
    if (column == kClosing && value && *value != 0 && *value != 15 && *value != 18) {
        *error = "column closing: \"" + text + "\" is none of 0, 15 (interim) and 18 (year-end)";
        return std::nullopt;
    }
    if (!value || *value < low || *value > high) {
        *error = "column " + name + ": \"" + text + "\" is no whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return std::nullopt;
    }
    return value;
}

class Database {
public:
    ~Database() { sqlite3_close_v2(m_db); }
    sqlite3** Out() { return &m_db; }
    sqlite3* Get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

class PreparedStatement {
public:
    PreparedStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~PreparedStatement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The values of one column of the data's rows (account IDs, department codes).
bool ReadKeys(sqlite3* db, const char* sql, const std::string& dataId, std::unordered_set<std::int64_t>* keys)
{
    PreparedStatement stmt(db, sql);
    if (stmt.Get() == nullptr) {
        return false;
    }
    sqlite3_bind_text(stmt.Get(), 1, dataId.c_str(), -1, SQLITE_TRANSIENT);
    int rc = 0;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        keys->insert(sqlite3_column_int64(stmt.Get(), 0));
    }
    return rc == SQLITE_DONE;
}

class Importer {
public:
    Importer(sqlite3* db, std::string dataId, JournalImportResult* result)
        : m_db(db), m_dataId(std::move(dataId)), m_result(result)
    {
    }

    bool Prepare()
    {
        std::string sql = "INSERT INTO journal (data_id";
        for (const char* name : kColumnNames) {
            sql += std::string(", ") + name;
        }
        sql += ") VALUES (?1";
        for (int i = 0; i < kColumnCount; ++i) {
            sql += ", ?" + std::to_string(i + 2);
        }
        sql += ")";
        m_insert = std::make_unique<PreparedStatement>(m_db, sql.c_str());
        if (m_insert->Get() == nullptr) {
            Error(0, sqlite3_errmsg(m_db));
            return false;
        }
        return ReadKeys(m_db, "SELECT account_id FROM account WHERE data_id = ?1", m_dataId, &m_accounts) &&
               ReadKeys(m_db, "SELECT code FROM department WHERE data_id = ?1", m_dataId, &m_departments);
    }

    // The header row: the column of each cell.
    bool Header(int lineNo, const std::vector<std::string>& cells)
    {
        for (const std::string& cell : cells) {
            int found = -1;
            for (int i = 0; i < kColumnCount; ++i) {
                if (cell == kColumnNames[i]) {
                    found = i;
                }
            }
            if (found < 0) {
                Error(lineNo, "unknown column \"" + cell + "\"" +
                                  (cell == "data_id" ? " (the data is named on the command line)" : ""));
                return false;
            }
            for (int used : m_columns) {
                if (used == found) {
                    Error(lineNo, "column \"" + cell + "\" appears twice");
                    return false;
                }
            }
            m_columns.push_back(found);
        }
        for (int required : {kLineNo, kDate}) {
            bool present = false;
            for (int used : m_columns) {
                present = present || used == required;
            }
            if (!present) {
                Error(lineNo, std::string("the header row lacks the column ") + kColumnNames[required]);
                return false;
            }
        }
        return true;
    }

    void Row(int lineNo, const std::vector<std::string>& cells)
    {
        if (cells.size() != m_columns.size()) {
            Error(lineNo, std::to_string(cells.size()) + " cells where the header names " +
                              std::to_string(m_columns.size()));
            return;
        }
        std::array<std::int64_t, kColumnCount> values{};
        std::string memo;
        bool bad = false;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int column = m_columns[i];
            if (column == kMemo) {
                memo = cells[i];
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
        for (const auto& [column, keys, what] : {std::tuple{kDebitAccount, &m_accounts, "account"},
                                                  std::tuple{kCreditAccount, &m_accounts, "account"},
                                                  std::tuple{kDebitDepartment, &m_departments, "department"},
                                                  std::tuple{kCreditDepartment, &m_departments, "department"}}) {
            if (values[column] != 0 && keys->count(values[column]) == 0) {
                Error(lineNo, std::string("column ") + kColumnNames[column] + ": the data has no " + what + " " +
                                  std::to_string(values[column]));
                bad = true;
            }
        }
        if (bad) {
            return;
        }
        // Written even after an earlier bad row (the transaction is rolled
        // back then), so that a line number used twice is reported too.
        sqlite3_stmt* stmt = m_insert->Get();
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, m_dataId.c_str(), -1, SQLITE_TRANSIENT);
        for (int column = 0; column < kColumnCount; ++column) {
            if (column == kMemo) {
                sqlite3_bind_text(stmt, column + 2, memo.c_str(), static_cast<int>(memo.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(stmt, column + 2, values[column]);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            Error(lineNo, "journal line " + std::to_string(values[kLineNo]) + ": " + sqlite3_errmsg(m_db));
            return;
        }
        ++m_result->imported;
    }

    void Error(int lineNo, const std::string& text)
    {
        ++m_errorCount;
        if (m_result->errors.size() < kMaxListedErrors) {
            m_result->errors.push_back(lineNo > 0 ? "line " + std::to_string(lineNo) + ": " + text : text);
        }
    }

    void Finish()
    {
        if (m_errorCount > m_result->errors.size()) {
            m_result->errors.push_back("... and " + std::to_string(m_errorCount - m_result->errors.size()) +
                                       " more errors");
        }
    }

    bool HasHeader() const { return !m_columns.empty(); }

private:
    sqlite3* m_db;
    std::string m_dataId;
    JournalImportResult* m_result;
    std::unique_ptr<PreparedStatement> m_insert;
    std::vector<int> m_columns;
    std::unordered_set<std::int64_t> m_accounts;
    std::unordered_set<std::int64_t> m_departments;
    std::size_t m_errorCount = 0;
};

// True when every line of the file is valid UTF-8.
bool FileIsUtf8(const std::string& csvPath)
{
    std::ifstream in(csvPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!IsValidUtf8(line)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int ImportJournalCsv(const std::string& dbPath, const std::string& dataId, const std::string& csvPath,
                     JournalImportResult* result)
{
    *result = JournalImportResult{};
    std::ifstream in(csvPath, std::ios::binary);
    if (!in) {
        result->errors.push_back("cannot read " + csvPath);
        return 1;
    }
    const bool utf8 = FileIsUtf8(csvPath);

    Database db;
    if (sqlite3_open_v2(dbPath.c_str(), db.Out(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result->errors.push_back("cannot open the ledger " + dbPath + ": " +
                                 (db.Get() != nullptr ? sqlite3_errmsg(db.Get()) : "out of memory"));
        return 1;
    }
    sqlite3_busy_timeout(db.Get(), 5000);
    std::string missing;
    if (CheckLedgerTables(db.Get(), &missing) != SQLITE_OK || UpgradeSchema(db.Get()) != SQLITE_OK) {
        result->errors.push_back(dbPath + " is no ledger" + (missing.empty() ? "" : " (no table " + missing + ")"));
        return 1;
    }
    {
        PreparedStatement stmt(db.Get(), "SELECT 1 FROM company_data WHERE data_id = ?1");
        sqlite3_bind_text(stmt.Get(), 1, dataId.c_str(), -1, SQLITE_TRANSIENT);
        if (stmt.Get() == nullptr || sqlite3_step(stmt.Get()) != SQLITE_ROW) {
            result->errors.push_back("the ledger has no company data " + dataId);
            return 1;
        }
    }
    if (sqlite3_exec(db.Get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        result->errors.push_back(std::string("cannot write the ledger: ") + sqlite3_errmsg(db.Get()));
        return 1;
    }
    Importer importer(db.Get(), dataId, result);
    if (importer.Prepare()) {
        std::string line;
        std::string record;
        int lineNo = 0;
        int recordLine = 0;
        std::vector<std::string> cells;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (lineNo == 1 && utf8 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
                line.erase(0, 3);
            }
            if (!utf8) {
                const std::optional<std::string> converted = cp932::ToUtf8(line);
                if (!converted) {
                    importer.Error(lineNo, "the file is neither UTF-8 nor Shift_JIS");
                    continue;
                }
                line = *converted;
            }
            if (record.empty()) {
                recordLine = lineNo;
                record = line;
            } else {
                record += "\n" + line;
            }
            if (!SplitRecord(record, &cells)) {
                continue;  // a quoted cell goes on in the next line
            }
            record.clear();
            if (cells.size() == 1 && cells[0].empty()) {
                continue;  // an empty line
            }
            if (!importer.HasHeader()) {
                if (!importer.Header(recordLine, cells)) {
                    break;
                }
                continue;
            }
            importer.Row(recordLine, cells);
        }
        if (!record.empty()) {
            importer.Error(recordLine, "a quoted cell is not closed");
        }
        if (!importer.HasHeader() && result->errors.empty()) {
            importer.Error(0, "the file has no header row");
        }
    }
    importer.Finish();
    if (!result->errors.empty()) {
        sqlite3_exec(db.Get(), "ROLLBACK", nullptr, nullptr, nullptr);
        result->imported = 0;
        return 1;
    }
    if (sqlite3_exec(db.Get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        result->errors.push_back(std::string("cannot write the ledger: ") + sqlite3_errmsg(db.Get()));
        sqlite3_exec(db.Get(), "ROLLBACK", nullptr, nullptr, nullptr);
        result->imported = 0;
        return 1;
    }
    return 0;
}

}  // namespace ledger
